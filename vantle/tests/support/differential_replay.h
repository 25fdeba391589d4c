#pragma once
// Replays host output into our terminal and into the reference emulator side by side, one
// host token at a time, with the declared deviations applied, and compares the screens:
// every cell's character and attributes, the cursor, its visibility and which buffer is
// shown.

#include "support/deviations.h"
#include "support/reference_terminal.h"
#include "vantle/terminal.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::test_support {

class DifferentialReplay {
public:
    // Compares after every `checkEvery` code points and at the end of each feed.
    DifferentialReplay(int cols, int rows, std::vector<const Deviation*> rules,
                       int checkEvery = 256);

    // UTF-8 host output.
    void feed(std::string_view bytes);

    // Empty while every comparison matched; otherwise the first difference, described.
    const std::string& firstMismatch() const { return _firstMismatch; }
    // How often each rule fired, by name.
    const std::map<std::string, int>& fired() const { return _fired; }
    const Terminal& ours() const { return _ours; }

private:
    void feedToken(const HostToken& token);
    void check(std::u32string_view recent);
    std::string difference() const;

    Terminal _ours;
    ReferenceTerminal _reference;
    std::vector<const Deviation*> _rules;
    int _checkEvery;
    int _sinceCheck = 0;
    std::string _firstMismatch;
    std::map<std::string, int> _fired;
};

// Every declared deviation and reference quirk.
std::vector<const Deviation*> allDeviations();

}  // namespace vantle::test_support
