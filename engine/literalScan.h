// engine/literalScan.h
// The four number patterns' matches at the front of a text, found without the pattern engine.
#ifndef VQ_ENGINE_LITERALSCAN_H
#define VQ_ENGINE_LITERALSCAN_H

#include <cstddef>
#include <string>

namespace vqlit {

// Each gives the byte length of the match that its compiled pattern (qrgBinaryNumericTermStt,
// qrgHexNumericTermStt, qrgExponentNumericTermStt, qrgDecimalNumericTermStt) finds at the
// front of the text; 0 is no match.
size_t scanBinaryLiteral(const std::string& crStrAg);
size_t scanHexLiteral(const std::string& crStrAg);
size_t scanExponentLiteral(const std::string& crStrAg);
size_t scanDecimalLiteral(const std::string& crStrAg);

}  // namespace vqlit

#endif
