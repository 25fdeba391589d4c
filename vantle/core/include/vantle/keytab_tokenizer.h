#pragma once
// The lexical layer of the keytab format. A keytab text is read line by line:
//
//   keyboard "name"                              the table's name
//   key <KeyName> {(+|-)<Condition>} : "text"    a key that sends a text
//   key <KeyName> {(+|-)<Condition>} : word      a key bound to an operation
//
// Everything from the first "#" to the end of a line is a comment, even inside quotes,
// and any line that is neither of the two forms is skipped. A quoted text ends at the
// next double quote: a backslash does not protect it.

#include <string>
#include <string_view>
#include <vector>

namespace vantle {

enum class KeytabTokenType {
    keyboard,
    keyDefine,
    keyName,
    modeStatus,
    mode,
    colon,
    input,
    shortcut
};

struct KeytabToken {
    KeytabTokenType type = KeytabTokenType::keyboard;
    std::string value;
    int line = 0;  // source line, counted from 1, for error messages
};

// Throws TokenizeError on the first line it cannot read.
std::vector<KeytabToken> tokenize(std::string_view source);

// The token's type, then its value between angle brackets ("keyName<Tab>").
std::string toString(const KeytabToken& token);

}  // namespace vantle
