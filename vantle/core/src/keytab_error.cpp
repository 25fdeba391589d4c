/*
 * Puts the line number into the message and also keeps it separately; keytabQuoted adds quotes
 * without escaping the text.
 */
#include "vantle/keytab_error.h"

namespace vantle {

KeytabError::KeytabError(int line, const std::string& problem)
    : std::runtime_error("keytab line " + std::to_string(line) + ": " + problem), _line(line) {}

std::string keytabQuoted(std::string_view text) {
    std::string out(1, '"');
    out.append(text);
    out.push_back('"');
    return out;
}

}  // namespace vantle
