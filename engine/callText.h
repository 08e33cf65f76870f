// engine/callText.h
// What the "~" and "@" calls share: the name and argument text of a call, and the statements
// that bind its arguments.
#ifndef VQ_ENGINE_CALLTEXT_H
#define VQ_ENGINE_CALLTEXT_H

#include <string>
#include <string_view>

// The views show the text that was cut, which the caller keeps alive.
struct StCallText {
    std::string m_strName;
    std::string_view m_svCall;       // the trimmed text from the name on, for messages
    std::string_view m_svArguments;  // between the parentheses, trimmed
};

// Cuts the call at the front of the text (blanks before its name allowed); the text keeps what
// follows the ")", trimmed. A text that does not begin with a name directly followed by "("
// fails with pchNoNameAg + the text as given, a "(" without its ")" with the pairing message of
// the reader named, before anything is run.
StCallText cutCallText(std::string_view& rSvTextAg, const char* pchNoNameAg, const char* pchReaderAg);

// Executes crStrPrefixAg + n + pchAssignAg + item for each top-level item n = 1, 2, ... of the
// argument text; an empty item fails with pchBlankAg + svCallAg, a caption statement, which
// gives no value, with a message naming the reader and the call. Answers the count.
int executeArgumentStatements(std::string_view svArgumentsAg, const std::string& crStrPrefixAg,
                              const char* pchAssignAg, const char* pchBlankAg,
                              std::string_view svCallAg, const char* pchReaderAg);

#endif
