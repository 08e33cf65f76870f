// engine/nesting.h
// Bounds on the engine's recursion: each nesting construct counts its depth and ends a hostile
// text with a diagnostic long before the stack runs out.
#ifndef VQ_ENGINE_NESTING_H
#define VQ_ENGINE_NESTING_H

namespace vqnest {

// Expressions and command files nest at most this deep each; the sanitizer build, whose frames
// are several times larger, still keeps both within an 8 MB stack.
const int cInMaxNestingGlb = 200;

struct StDepthGuard {
    int& m_rInDepth;
    explicit StDepthGuard(int& rInDepthAg) : m_rInDepth(rInDepthAg) { ++m_rInDepth; }
    ~StDepthGuard() { --m_rInDepth; }
    StDepthGuard(const StDepthGuard&) = delete;
    StDepthGuard& operator=(const StDepthGuard&) = delete;
};

}  // namespace vqnest

#endif
