// engine/assignment.h
// The groups of the assignment pattern over one statement, found without the pattern engine.
#ifndef VQ_ENGINE_ASSIGNMENT_H
#define VQ_ENGINE_ASSIGNMENT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vqstmt {

// The text of the assignment pattern; the library compiles it for the caption statement, and
// the scanner below yields the very groups that the compiled pattern gives.
extern const char* const pchAssignmentPatternGlb;

// Groups 1 to 7 of the pattern as byte ranges of the statement; an empty range is a group
// that took no part. Group 0 is the whole statement, which the pattern always covers.
struct StAssignmentGroups {
    size_t m_aSztBegin[8];
    size_t m_aSztEnd[8];
    std::string text(std::string_view svStatementAg, int inGroupAg) const {
        return std::string(view(svStatementAg, inGroupAg));
    }
    std::string_view view(std::string_view svStatementAg, int inGroupAg) const {
        return svStatementAg.substr(m_aSztBegin[inGroupAg],
                                    m_aSztEnd[inGroupAg] - m_aSztBegin[inGroupAg]);
    }
    bool empty(int inGroupAg) const { return m_aSztBegin[inGroupAg] == m_aSztEnd[inGroupAg]; }
};

// The statement must not be empty.
void scanAssignment(std::string_view svStatementAg, StAssignmentGroups& rStGroupsAg);

}  // namespace vqstmt

#endif
