// engine/literalScan.h
// The four number patterns' matches at the front of a text, found without the pattern engine.
#ifndef VQ_ENGINE_LITERALSCAN_H
#define VQ_ENGINE_LITERALSCAN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vqlit {

// Each gives the byte length of the match that its compiled pattern (qrgBinaryNumericTermStt,
// qrgHexNumericTermStt, qrgExponentNumericTermStt, qrgDecimalNumericTermStt) finds at the
// front of the text; 0 is no match.
size_t scanBinaryLiteral(std::string_view svAg);
size_t scanHexLiteral(std::string_view svAg);
size_t scanExponentLiteral(std::string_view svAg);
size_t scanDecimalLiteral(std::string_view svAg);

}  // namespace vqlit

#endif
