// engine/textIndex.h
// Bracket partners of a long text, found once for all the searches that nested readers make
// in it: each level of a deeply nested text would otherwise read all of it again.
#ifndef VQ_ENGINE_TEXTINDEX_H
#define VQ_ENGINE_TEXTINDEX_H

#include <cstddef>
#include <string_view>

namespace vqindex {

// While it lives, views into the text (that no other registered text holds) may be answered
// from its tables. The text must stay unchanged meanwhile; short texts are not registered.
class ClIndexedText {
public:
    explicit ClIndexedText(std::string_view svTextAg);
    ~ClIndexedText();
    ClIndexedText(const ClIndexedText&) = delete;
    ClIndexedText& operator=(const ClIndexedText&) = delete;

private:
    bool m_blRegistered;
};

// findPairedBracket from a fresh pair at the opener svAg[sztStartAg] of one of the four kinds,
// up to sztEndAg. False when the tables cannot answer: the caller reads the text itself.
bool findPartner(std::string_view svAg, size_t sztStartAg, size_t sztEndAg, size_t& rSztPartnerAg);
// findPairedOffset from a fresh "(" pair at svAg[0]; svAg.size() when there is no partner.
bool findPartnerByLow(std::string_view svAg, size_t& rSztPartnerAg);
// The first "|," from the character start sztFromAg on, whole characters stepped; npos if none.
bool findBarComma(std::string_view svAg, size_t sztFromAg, size_t& rSztFoundAg);

}  // namespace vqindex

#endif
