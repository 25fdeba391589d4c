#pragma once
// Host output cut into the units our parser reads it in: one printable or control
// character, or one whole sequence (ESC and the character after it, a charset designation,
// a CSI sequence up to its final with everything our parser skips inside it, an OSC or
// control string up to the ESC or BEL that ends it and the character consumed with that
// ESC). The differential tests feed both emulators one unit at a time, so that a
// declared deviation can be tied to the exact sequence it concerns.

#include <string_view>
#include <vector>

namespace vantle::test_support {

struct HostToken {
    enum class Kind { character, control, escape, charset, csi, string };
    Kind kind;
    std::u32string_view text;
};

std::vector<HostToken> tokenize(std::u32string_view text);

// The parts of a CSI token: the prefix (0 when none), the parameters as they are split by
// ";" (with any ":" sub-parameters left inside their field), and the final.
struct CsiToken {
    char32_t prefix = 0;
    std::vector<std::u32string_view> fields;
    char32_t final = 0;
};

CsiToken splitCsi(std::u32string_view token);

}  // namespace vantle::test_support
