// engine/textIndex.cpp
// The tables of a registered text: for each opener that counts (one not escaped by an odd run
// of backslashes) its partner, found with one stack in one pass over whole characters. A scan
// that starts at such an opener counts exactly the brackets that the stack does between it and
// its partner, so the tables give the answers of the scans; every other search is read anew.
#include "engine/textIndex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/textRules.h"

namespace vqindex {

namespace {

using vqtext::isLeadByte;

// Texts shorter than this are read directly; so are views shorter than cSztShortViewGlb.
const size_t cSztMinTextGlb = 1024;
const size_t cSztShortViewGlb = 128;
// A table is built once the searches in the text would have read it this many times over:
// building costs about one reading.
const size_t cSztReadsBeforeTableGlb = 2;
const uint32_t cU32NoPartnerGlb = UINT32_MAX;

const char* const pchOpenGlb = "{[(<";
const char* const pchCloseGlb = "}])>";

struct StPair {
    uint32_t m_u32Open;
    uint32_t m_u32Close;
};

struct StTable {
    bool m_blBuilt = false;
    size_t m_sztRead = 0;  // what the searches without the table could have read
    std::vector<StPair> m_vecStPair;  // by opener position
};

struct StRegion {
    const char* m_pchBase;
    size_t m_sztSize;
    StTable m_aStKind[4];   // the four kinds, each byte fed as it stands
    StTable m_stLowParen;   // "(" with a two-byte character fed by its second byte
    StTable m_stBarComma;   // m_u32Open: positions of "|," at character starts
};

std::vector<std::unique_ptr<StRegion>>& regions() {
    static std::vector<std::unique_ptr<StRegion>> vecStt;
    return vecStt;
}

StRegion* regionOf(const char* pchAg, size_t sztSizeAg) {
    std::vector<std::unique_ptr<StRegion>>& rVecAt = regions();
    for (size_t k = rVecAt.size(); k-- > 0;) {
        StRegion& rAt = *rVecAt[k];
        if (pchAg >= rAt.m_pchBase && pchAg + sztSizeAg <= rAt.m_pchBase + rAt.m_sztSize) return &rAt;
    }
    return nullptr;
}

size_t stepOf(const char* pchAg, size_t i, size_t sztSizeAg) {
    return isLeadByte(static_cast<unsigned char>(pchAg[i])) && i + 2 <= sztSizeAg ? 2 : 1;
}

// The scan of StPairOld over the whole text, with a stack instead of a depth.
void buildPairs(const StRegion& crAg, char chOpenAg, char chCloseAg, bool blLowAg, StTable& rTAg) {
    const char* const t = crAg.m_pchBase;
    const size_t n = crAg.m_sztSize;
    std::vector<uint32_t> vecStackAt;
    bool blOddRunAt = false;
    for (size_t i = 0; i < n; i += stepOf(t, i, n)) {
        char chAt = t[i];
        if (blLowAg && isLeadByte(static_cast<unsigned char>(chAt))) {
            if (i + 1 >= n) break;  // a scan stops here without a partner
            chAt = t[i + 1];
        }
        if (chAt == chOpenAg) {
            if (!blOddRunAt) {
                vecStackAt.push_back(static_cast<uint32_t>(rTAg.m_vecStPair.size()));
                rTAg.m_vecStPair.push_back({static_cast<uint32_t>(i), cU32NoPartnerGlb});
            }
            blOddRunAt = false;
        } else if (chAt == chCloseAg) {
            if (!blOddRunAt && !vecStackAt.empty()) {
                rTAg.m_vecStPair[vecStackAt.back()].m_u32Close = static_cast<uint32_t>(i);
                vecStackAt.pop_back();
            }
            blOddRunAt = false;
        } else if (chAt == '\\') {
            blOddRunAt = !blOddRunAt;
        } else {
            blOddRunAt = false;
        }
    }
    rTAg.m_blBuilt = true;
}

void buildBarComma(const StRegion& crAg, StTable& rTAg) {
    const char* const t = crAg.m_pchBase;
    const size_t n = crAg.m_sztSize;
    for (size_t i = 0; i < n; i += stepOf(t, i, n)) {
        if (t[i] == '|' && i + 1 < n && t[i + 1] == ',')
            rTAg.m_vecStPair.push_back({static_cast<uint32_t>(i), 0});
    }
    rTAg.m_blBuilt = true;
}

// The table, when the searches so far make it worth building; null when not (yet).
template <class TyBuild>
StTable* tableFor(StTable& rTAg, const StRegion& crAg, size_t sztViewAg, TyBuild fnBuildAg) {
    if (!rTAg.m_blBuilt) {
        rTAg.m_sztRead += sztViewAg;
        if (rTAg.m_sztRead < cSztReadsBeforeTableGlb * crAg.m_sztSize) return nullptr;
        fnBuildAg();
    }
    return &rTAg;
}

const StPair* pairAt(const StTable& crTAg, uint32_t u32OpenAg) {
    const std::vector<StPair>& crVecAt = crTAg.m_vecStPair;
    const auto itAt = std::lower_bound(crVecAt.begin(), crVecAt.end(), u32OpenAg,
                                       [](const StPair& crPAg, uint32_t uAg) { return crPAg.m_u32Open < uAg; });
    return itAt != crVecAt.end() && itAt->m_u32Open == u32OpenAg ? &*itAt : nullptr;
}

}  // namespace

ClIndexedText::ClIndexedText(std::string_view svTextAg) : m_blRegistered(false) {
    if (svTextAg.size() < cSztMinTextGlb || svTextAg.size() >= cU32NoPartnerGlb) return;
    if (regionOf(svTextAg.data(), svTextAg.size()) != nullptr) return;
    std::unique_ptr<StRegion> pAt(new StRegion());
    pAt->m_pchBase = svTextAg.data();
    pAt->m_sztSize = svTextAg.size();
    regions().push_back(std::move(pAt));
    m_blRegistered = true;
}

ClIndexedText::~ClIndexedText() {
    if (m_blRegistered) regions().pop_back();
}

bool findPartner(std::string_view svAg, size_t sztStartAg, size_t sztEndAg, size_t& rSztPartnerAg) {
    if (sztEndAg > svAg.size()) sztEndAg = svAg.size();
    if (sztStartAg >= sztEndAg || sztEndAg - sztStartAg < cSztShortViewGlb) return false;
    if (regions().empty()) return false;
    StRegion* const pAt = regionOf(svAg.data(), svAg.size());
    if (pAt == nullptr) return false;
    const char* const pchKindAt = std::char_traits<char>::find(pchOpenGlb, 4, svAg[sztStartAg]);
    if (pchKindAt == nullptr) return false;
    const size_t k = static_cast<size_t>(pchKindAt - pchOpenGlb);
    StRegion& rAt = *pAt;
    StTable* const pTAt = tableFor(rAt.m_aStKind[k], rAt, sztEndAg - sztStartAg, [&]() {
        buildPairs(rAt, pchOpenGlb[k], pchCloseGlb[k], false, rAt.m_aStKind[k]);
    });
    if (pTAt == nullptr) return false;
    const size_t sztOffsetAt = static_cast<size_t>(svAg.data() - rAt.m_pchBase);
    const StPair* const pPairAt = pairAt(*pTAt, static_cast<uint32_t>(sztOffsetAt + sztStartAg));
    if (pPairAt == nullptr) return false;  // escaped, or not at a character start
    const size_t sztCloseAt = pPairAt->m_u32Close;
    rSztPartnerAg = pPairAt->m_u32Close != cU32NoPartnerGlb && sztCloseAt < sztOffsetAt + sztEndAg
                        ? sztCloseAt - sztOffsetAt
                        : std::string_view::npos;
    return true;
}

bool findPartnerByLow(std::string_view svAg, size_t& rSztPartnerAg) {
    if (svAg.size() < cSztShortViewGlb || svAg[0] != '(' || regions().empty()) return false;
    StRegion* const pAt = regionOf(svAg.data(), svAg.size());
    if (pAt == nullptr) return false;
    StRegion& rAt = *pAt;
    StTable* const pTAt = tableFor(rAt.m_stLowParen, rAt, svAg.size(), [&]() {
        buildPairs(rAt, '(', ')', true, rAt.m_stLowParen);
    });
    if (pTAt == nullptr) return false;
    const size_t sztOffsetAt = static_cast<size_t>(svAg.data() - rAt.m_pchBase);
    const StPair* const pPairAt = pairAt(*pTAt, static_cast<uint32_t>(sztOffsetAt));
    if (pPairAt == nullptr) return false;
    rSztPartnerAg = svAg.size();
    if (pPairAt->m_u32Close == cU32NoPartnerGlb) return true;
    const size_t sztCloseAt = pPairAt->m_u32Close - sztOffsetAt;
    if (sztCloseAt >= svAg.size()) return true;
    // A partner whose two-byte character the view cuts is not found by the scan.
    const size_t sztWidthAt = isLeadByte(static_cast<unsigned char>(svAg[sztCloseAt])) ? 2 : 1;
    if (sztCloseAt + sztWidthAt <= svAg.size()) rSztPartnerAg = sztCloseAt;
    return true;
}

bool findBarComma(std::string_view svAg, size_t sztFromAg, size_t& rSztFoundAg) {
    if (sztFromAg >= svAg.size() || svAg.size() - sztFromAg < cSztShortViewGlb || regions().empty())
        return false;
    StRegion* const pAt = regionOf(svAg.data(), svAg.size());
    if (pAt == nullptr) return false;
    StRegion& rAt = *pAt;
    const size_t sztOffsetAt = static_cast<size_t>(svAg.data() - rAt.m_pchBase);
    // The tables step from the text's front: the search must start at one of its characters.
    if (!vqtext::isCharStart(std::string_view(rAt.m_pchBase, rAt.m_sztSize), sztOffsetAt + sztFromAg))
        return false;
    StTable* const pTAt = tableFor(rAt.m_stBarComma, rAt, svAg.size() - sztFromAg,
                                   [&]() { buildBarComma(rAt, rAt.m_stBarComma); });
    if (pTAt == nullptr) return false;
    const std::vector<StPair>& crVecAt = pTAt->m_vecStPair;
    const uint32_t u32FromAt = static_cast<uint32_t>(sztOffsetAt + sztFromAg);
    const auto itAt = std::lower_bound(crVecAt.begin(), crVecAt.end(), u32FromAt,
                                       [](const StPair& crPAg, uint32_t uAg) { return crPAg.m_u32Open < uAg; });
    rSztFoundAg = std::string_view::npos;
    if (itAt != crVecAt.end() && itAt->m_u32Open + 2 <= sztOffsetAt + svAg.size())
        rSztFoundAg = itAt->m_u32Open - sztOffsetAt;
    return true;
}

}  // namespace vqindex
