#pragma once
// Why a keytab text was refused. Either error refuses the whole text: a keytab is used
// entire or not at all. The message names the source line (counted from 1) and what was
// wrong with it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantle {

class KeytabError : public std::runtime_error {
public:
    KeytabError(int line, const std::string& problem);

    int line() const { return _line; }

private:
    int _line = 0;
};

// A line that the tokenizer cannot read (a key line without its colon, a keyboard line
// without a quoted name).
class TokenizeError : public KeytabError {
public:
    using KeytabError::KeytabError;
};

// Tokens that do not form a definition (a key name or condition word that is not known).
class ParseError : public KeytabError {
public:
    using KeytabError::KeytabError;
};

// The text between double quotes, as the messages show a word of the source.
std::string keytabQuoted(std::string_view text);

}  // namespace vantle
