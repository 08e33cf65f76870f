// engine/reference.h
// The parts of a variable reference at the front of a text, found without the pattern engine.
#ifndef VQ_ENGINE_REFERENCE_H
#define VQ_ENGINE_REFERENCE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vqref {

// The text of the reference pattern; the scanner below yields the very match and groups that
// the compiled pattern gives.
extern const char* const pchVariablePatternGlb;

// Byte offsets into the text. The match and the name begin at 0; a match of length 0 is no
// match. An empty range is a group that took no part.
struct StReferenceParts {
    size_t m_sztMatched = 0;
    size_t m_sztNameEnd = 0;
    size_t m_sztBracesBegin = 0, m_sztBracesEnd = 0;
    size_t m_sztExtensionBegin = 0, m_sztExtensionEnd = 0;
    bool m_blIndex = false;  // group 4: the "[" that ends the match
};

void scanReference(std::string_view svTextAg, StReferenceParts& rStPartsAg);

}  // namespace vqref

#endif
