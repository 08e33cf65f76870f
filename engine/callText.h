// engine/callText.h
// What the "~" and "@" calls share: the name and argument text of a call, and the statements
// that bind its arguments.
#ifndef VQ_ENGINE_CALLTEXT_H
#define VQ_ENGINE_CALLTEXT_H

#include <string>

class ClTerm;

// The call name at the front of the text (blanks before it allowed); the text is trimmed.
// False when the text does not begin with a name directly followed by "(".
bool readCallName(std::string& rStrTextAg, std::string& rStrNameAg);

// The text begins with "(": the trimmed text up to its partner goes to rStrArgumentsAg, the
// text keeps what follows, trimmed. False, with nothing changed, when no ")" pairs with it.
bool cutCallArguments(std::string& rStrTextAg, std::string& rStrArgumentsAg);

// Executes crStrPrefixAg + n + crStrAssignAg + item for each top-level item n = 1, 2, ... of
// the argument text; an empty item fails with pchBlankAg + crStrCallAg. Answers the count.
int executeArgumentStatements(std::string strArgumentsAg, const std::string& crStrPrefixAg,
                              const char* pchAssignAg, const char* pchBlankAg,
                              const std::string& crStrCallAg);

#endif
