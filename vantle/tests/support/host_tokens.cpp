/*
 * Cuts decoded host output into tokens and takes CSI tokens apart. Only ESC opens a longer token;
 * anything else stands alone, so the tokens joined in order give the input back. Tokens and CSI
 * fields are views into the caller's text, which must outlive them unchanged.
 */
#include "support/host_tokens.h"

namespace vantle::test_support {
namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The length of the sequence that starts with ESC at `start`, or what is left.
size_t escapeLength(std::u32string_view text, size_t start, HostToken::Kind& kind) {
    const size_t end = text.size();
    if (start + 1 >= end) {
        kind = HostToken::Kind::escape;
        return end - start;
    }
    const char32_t next = text[start + 1];
    size_t at = start + 2;
    switch (next) {
        case U'[':
            kind = HostToken::Kind::csi;
            // Everything below 0x40 or above 0x7E is passed over, even controls and another ESC.
            while (at < end && !(text[at] >= 0x40 && text[at] <= 0x7E)) {
                ++at;
            }
            return (at < end ? at + 1 : end) - start;
        case U']':
        case U'P':
        case U'X':
        case U'^':
        case U'_':
            kind = HostToken::Kind::string;
            // BEL ends only the "]" string; in the other kinds it is content. ESC ends all of
            // them.
            while (at < end && text[at] != U'\033' && !(next == U']' && text[at] == 0x07)) {
                ++at;
            }
            if (at < end && text[at] == U'\033') {
                ++at;  // the character after the ESC goes with it
            }
            return (at < end ? at + 1 : end) - start;
        case U'(':
        case U')':
            kind = HostToken::Kind::charset;
            // Clipped to what is left when the text ends before the designator.
            return (start + 3 <= end ? 3 : end - start);
        default:
            kind = HostToken::Kind::escape;
            if (next < 0x20 || next > 0x2F) {
                return 2;
            }
            // Intermediates, then the final.
            while (at < end && text[at] >= 0x20 && text[at] <= 0x2F) {
                ++at;
            }
            return (at < end ? at + 1 : end) - start;
    }
}

}  // namespace

std::vector<HostToken> tokenize(std::u32string_view text) {
    std::vector<HostToken> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char32_t c = text[at];
        if (c == U'\033') {
            HostToken::Kind kind{};
            const size_t length = escapeLength(text, at, kind);
            tokens.push_back({kind, text.substr(at, length)});
            at += length;
        } else {
            tokens.push_back({isControl(c) ? HostToken::Kind::control : HostToken::Kind::character,
                              text.substr(at, 1)});
            ++at;
        }
    }
    return tokens;
}

CsiToken splitCsi(std::u32string_view token) {
    CsiToken csi;
    if (token.size() < 3) {
        return csi;
    }
    csi.final = token.back();
    std::u32string_view body = token.substr(2, token.size() - 3);
    // A prefix counts only in first place: "?1049;25" gives prefix "?" and fields "1049" and "25".
    if (!body.empty() && body.front() >= 0x3A && body.front() <= 0x3F) {
        csi.prefix = body.front();
        body.remove_prefix(1);
    }
    if (body.empty()) {
        return csi;
    }
    size_t start = 0;
    // Runs one step past the end to store the last field. Empty fields are kept, so ";5" gives ""
    // and "5".
    for (size_t at = 0; at <= body.size(); ++at) {
        if (at == body.size() || body[at] == U';') {
            csi.fields.push_back(body.substr(start, at - start));
            start = at + 1;
        }
    }
    return csi;
}

}  // namespace vantle::test_support
