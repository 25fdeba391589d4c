// Our terminal beside libvterm: short outputs that once read differently, and each declared
// deviation needed and holding on its sample. The recorded sessions of real programs are
// compared with libvterm by scripts/write-recorded-screens and replayed against their
// committed screens in vantle/tests/recordings.

#include "support/deviations.h"
#include "support/differential_replay.h"
#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::allDeviations;
using test_support::Deviation;
using test_support::DifferentialReplay;

// Short outputs on which this terminal once read differently from both references (libvterm
// here, tmux as well) with no declared deviation for it.
TEST(DifferentialCases, AgreeWithTheReference) {
    struct Case {
        const char* name;
        std::string output;
    };
    const Case cases[] = {
        {"CSI 0 ; 0 r sets the whole screen as the region", "a\r\nb\r\nc\033[0;0r\033M"},
        {"a line feed on the last row below the region moves nothing",
         "top\033[1;10r\033[24;1Hx\ny\n\nz"},
        {"ESC # 8 prints nothing", "ab\033#8cd"},
    };
    for (const Case& c : cases) {
        DifferentialReplay differential(80, 24, allDeviations(), 1);
        differential.feed(c.output);
        EXPECT_TRUE(differential.firstMismatch().empty())
            << c.name << ": " << differential.firstMismatch();
    }
}

// Each declared deviation is real (its sample differs without it) and the rule makes the
// sample agree; a rule that never fires fails.
TEST(DeclaredDeviations, EachIsNeededOnItsSampleAndFiresThere) {
    for (const Deviation* rule : allDeviations()) {
        const Deviation& deviation = *rule;
        const std::string sample = toUtf8(deviation.sample);

        DifferentialReplay withAll(80, 24, allDeviations(), 1);
        withAll.feed(sample);
        EXPECT_TRUE(withAll.firstMismatch().empty())
            << deviation.name << ": " << withAll.firstMismatch();
        EXPECT_GT(withAll.fired().count(deviation.name), 0u) << deviation.name << " never fired";

        std::vector<const Deviation*> others = allDeviations();
        std::erase(others, rule);
        DifferentialReplay without(80, 24, others, 1);
        without.feed(sample);
        EXPECT_FALSE(without.firstMismatch().empty()) << deviation.name << " is not needed";
    }
}

}  // namespace
}  // namespace vantle
