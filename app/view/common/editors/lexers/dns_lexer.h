#pragma once
// DNS zone files: ";" comments, the "$ORIGIN", "$TTL", "$INCLUDE" and "$GENERATE" lines,
// record types and classes ("A", "MX", "IN", in any case) as keywords, quoted strings,
// numbers (TTLs, priorities, serials, IPv4 addresses, times such as "1h" or "2w"), "@" for
// the origin, and the parentheses that let a record go on over several lines.

#include "view/common/editors/lexers/line_lexer.h"

class DnsLexer : public LineLexer {
    Q_OBJECT
public:
    using LineLexer::LineLexer;

    const char* language() const override { return "DNS"; }

protected:
    int styleLine(Line& line, int state) override;
};
