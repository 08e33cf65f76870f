// utility/qreg.h
// Regular expressions of the library's own syntax, the line reader and the child-process runner.
#ifndef VQ_UTILITY_QREG_H
#define VQ_UTILITY_QREG_H

#include <fstream>
#include <string>
#include <vector>

#include "utility/qcommon.h"

namespace qo {

class ClPrimitiveRgl;
class ClParenticRgl;

// Thrown (as a pointer to a new object) for every pattern error; nothing catches it.
struct ClRglError {
    std::string m_strMessage;
};
[[noreturn]] void ThrowRglError(const std::string& crStrMessageAg);

// A compiled pattern; its string value is the text of the last match.
class ClRegularString : public std::string {
public:
    ClRegularString(const std::string& crStrPatternAg, int inModeAg);
    virtual ~ClRegularString();
    virtual void Dump();

    bool Match(const std::string& crStrSubjectAg);
    const std::string& operator%(int inAg);
    void SetPattern(const std::string& crStrPatternAg);
    void SetIgnoreCase(bool blAg);
    qsci GetGroupBegin(int inAg);
    qsci GetGroupEnd(int inAg);
    size_t GetSztMatchedBegin(int inAg);
    size_t GetMatchedSize(int inAg);
    void RecordGroupBegin();
    void RecordGroupEnd();

    ClRegularString(const ClRegularString&) = delete;
    ClRegularString& operator=(const ClRegularString&) = delete;

    // Fields are completed by the implementation; the public operations above are fixed.
};

ClRegularString& MatchPattern(const std::string& crStrSubjectAg, ClRegularString& rQrgAg);

class ClLineReader {
public:
    explicit ClLineReader(const std::string& crStrNameAg);
    ~ClLineReader();
    bool isOpened() const;
    int getLine(std::string& rStrLineAg);
    ClLineReader(const ClLineReader&) = delete;
    ClLineReader& operator=(const ClLineReader&) = delete;

private:
    std::ifstream m_ifstream;
    int m_inLineCount;
    bool m_blOpened;
};

}  // namespace qo

bool ExecuteChildProcess(const char* pchCommandLineAg, int inBufferSizeAg);

#endif
