#pragma once
// The ways this terminal reads host output differently from common terminals on purpose,
// declared once for the differential tests. Each rule is tied to the sequence it concerns
// and says how the reference emulator is brought to our result: by receiving other bytes
// for that sequence (rewrite), or by receiving a few more after it (correct). A rule that
// applies only where the two would differ fires; the tests count the firings, show each
// rule at work on its sample and fail on a rule that never fires.

#include "support/host_tokens.h"
#include "support/reference_terminal.h"
#include "vantle/terminal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::test_support {

// What a rule may know of our terminal before the token.
struct TerminalSnapshot {
    int cursorColumn = 0;  // the stored column: viewWidth while a wrap is pending
    int cursorY = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    CursorStyle pen;

    static TerminalSnapshot of(const Terminal& terminal);
};

struct DeviationContext {
    const HostToken& token;
    const TerminalSnapshot& before;
    // Ours after the token.
    const Terminal& ours;
    // The reference before the token (rewrite) or after it (correct).
    const ReferenceTerminal& reference;
};

struct Deviation {
    const char* name;
    const char* description;
    // Host output on which the rule is needed, for an 80 x 24 screen.
    std::u32string_view sample;
    // Other bytes for the reference instead of `current` (the token's bytes, as earlier
    // rules left them), or none when the rule does not apply.
    std::optional<std::string> (*rewrite)(const DeviationContext& context,
                                          std::string_view current) = nullptr;
    // Bytes for the reference after the token, or none when the rule does not apply.
    std::optional<std::string> (*correct)(const DeviationContext& context) = nullptr;
};

const std::vector<Deviation>& declaredDeviations();

// Where libvterm itself differs from common terminals, brought to the common result the
// same way, so that no deviation of ours has to stand for it.
const std::vector<Deviation>& referenceQuirks();

}  // namespace vantle::test_support
