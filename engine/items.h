// engine/items.h
// Position-based cutting of top-level items, shared by loopCommand and the vector literal.
#ifndef VQ_ENGINE_ITEMS_H
#define VQ_ENGINE_ITEMS_H

#include <string>
#include <string_view>

// A list text read from its front without copying the rest: the range [m_sztPos, m_sztEnd) of
// m_svText is what loopCommand would hold as its remaining text.
class ClItemCutter {
public:
    explicit ClItemCutter(std::string_view svAg);
    bool hasMore() const { return m_sztPos < m_sztEnd; }
    // Appends the next item, exactly as loopCommand returns it, to rStrItemAg (cleared first).
    void cutNext(std::string& rStrItemAg);
    // The same item as a view: into the text where the item stands there whole, else into
    // rStrBufferAg (blanks after a group are not part of the item), valid until the next cut.
    std::string_view cutNextView(std::string& rStrBufferAg);
    size_t position() const { return m_sztPos; }

private:
    std::string_view m_svText;
    size_t m_sztPos;
    size_t m_sztEnd;
    void skipBlanks();
    // Cuts the next item; answers whether it is the one range [rSztBeginAg, position of its
    // end) of the text, appending its pieces to rStrItemAg only when it is not.
    bool cutPieces(std::string* pStrItemAg, size_t& rSztBeginAg, size_t& rSztEndAg);
};

#endif
