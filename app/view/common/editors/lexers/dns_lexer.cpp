/*
 * Colours DNS zone files by cutting a line into blanks, comments, quoted strings, single signs and
 * fields, then choosing a field's style by looking it up in the word tables and testing it as a
 * number. No state passes between lines, so a line can be styled without knowing the ones above
 * it.
 */
#include "view/common/editors/lexers/dns_lexer.h"

#include <algorithm>

namespace {

// Types and classes share one table because both become Keyword. isOneOf deduces the table's
// length, so a new word needs no other change.
constexpr std::string_view kDnsRecordWords[] = {
    "A",          "AAAA", "AFSDB", "APL",    "CAA",   "CDNSKEY", "CDS",  "CERT",  "CNAME",
    "DHCID",      "DLV",  "DNAME", "DNSKEY", "DS",    "HINFO",   "HIP",  "HTTPS", "IPSECKEY",
    "KEY",        "KX",   "LOC",   "MX",     "NAPTR", "NS",      "NSEC", "NSEC3", "NSEC3PARAM",
    "OPENPGPKEY", "PTR",  "RP",    "RRSIG",  "SIG",   "SMIMEA",  "SOA",  "SPF",   "SRV",
    "SSHFP",      "SVCB", "TA",    "TKEY",   "TLSA",  "TSIG",    "TXT",  "URI",   "ZONEMD",
    "IN",         "CH",   "HS",    "CS",     "ANY"};

constexpr std::string_view kDnsControlWords[] = {"$ORIGIN", "$TTL", "$INCLUDE", "$GENERATE"};

// Digits with dots (an IPv4 address), or digits with a time unit each (1h30m, 2w).
bool isDnsNumber(std::string_view word) {
    // The first byte must be a digit, or a word made of unit letters alone, such as "smd", would
    // pass the test for times.
    if (word.empty() || word.front() < '0' || word.front() > '9') {
        return false;
    }
    const bool dotted = std::all_of(word.begin(), word.end(),
                                    [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const bool timed = std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') ||
               std::string_view("smhdwSMHDW").find(c) != std::string_view::npos;
    });
    return dotted || timed;
}

}  // namespace

int DnsLexer::styleLine(Line& line, int) {
    while (!line.atEnd()) {
        const char byte = line.current();
        if (byte == ' ' || byte == '\t') {
            line.styleTo(line.blanksEnd(), Default);
        } else if (byte == ';') {
            line.styleRest(Comment);
        } else if (byte == '"') {
            line.styleTo(quotedEnd(line.text, line.at), String);
        } else if (byte == '(' || byte == ')') {
            line.styleTo(line.at + 1, Operator);
        } else if (byte == '@') {
            line.styleTo(line.at + 1, Variable);
        } else {
            // Names hold dots, hyphens and backslash escapes: a field runs to the next
            // blank, comment, quote or parenthesis.
            qsizetype end = line.at;
            // The stop bytes all have branches of their own above, so the field holds at least one
            // byte and the loop moves on.
            while (end < line.text.size() &&
                   std::string_view(" \t;\"()").find(line.text.at(end)) == std::string_view::npos) {
                ++end;
            }
            const std::string_view word = line.view(line.at, end);
            // Control words count only at the very start of a line; an indented "$TTL" falls
            // through to Default.
            const int style = line.at == 0 && isOneOf(word, kDnsControlWords, true) ? Meta
                              : isOneOf(word, kDnsRecordWords, true)                ? Keyword
                              : isDnsNumber(word)                                   ? Number
                                                                                    : Default;
            line.styleTo(end, style);
        }
    }
    // Every line reads the same, inside a record's parentheses or not.
    return 0;
}
