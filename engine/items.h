// engine/items.h
// Position-based cutting of top-level items, shared by loopCommand and the vector literal.
#ifndef VQ_ENGINE_ITEMS_H
#define VQ_ENGINE_ITEMS_H

#include <string>

// A list text read from its front without copying the rest: the range [m_sztPos, m_sztEnd) of
// m_crStr is what loopCommand would hold as its remaining text.
class ClItemCutter {
public:
    explicit ClItemCutter(const std::string& crStrAg);
    bool hasMore() const { return m_sztPos < m_sztEnd; }
    // Appends the next item, exactly as loopCommand returns it, to rStrItemAg (cleared first).
    void cutNext(std::string& rStrItemAg);
    size_t position() const { return m_sztPos; }

private:
    const std::string& m_crStr;
    size_t m_sztPos;
    size_t m_sztEnd;
    void skipBlanks();
};

#endif
