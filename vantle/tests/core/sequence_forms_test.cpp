// A CSI function is its final together with its private prefix or intermediate: forms that
// name nothing here are read whole and change nothing, whatever their final would do alone.

#include "support/terminal_state.h"
#include "support/test_terminal.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::describeState;
using test_support::TestTerminal;

// Text, a pen, a region, a cursor inside it and a few modes, for an effect to show on.
constexpr std::u32string_view kFormsScene =
    U"\033[1;31mab\r\ncd\r\nef\033[2;5r\033[3;4H\033[?1000;1006;2004h\033[?25l\033=";

bool implemented(char32_t prefix, char32_t final) {
    return (prefix == U'?' && (final == U'h' || final == U'l')) ||
           ((prefix == U'>' || prefix == U'=') && final == U'c');
}

std::vector<std::u32string> formsWithoutAFunction() {
    // What programs send under xterm-256color that names nothing here.
    std::vector<std::u32string> forms = {
        U"\033[?1001s",  U"\033[?1001r",  U"\033[>4m",        U"\033[>4;1m", U"\033[>4;2m",
        U"\033[>4;m",    U"\033[?u",      U"\033[>1u",        U"\033[<u",    U"\033[=1;1u",
        U"\033[>q",      U"\033[>0q",     U"\033[?6n",        U"\033[?2J",   U"\033[?1K",
        U"\033[>1p",     U"\033[>0;1t",   U"\033[>3T",        U"\033[?c",    U"\033[2 q",
        U"\033[0\"q",    U"\033[1;6$r",   U"\033[5 @",        U"\033[5 A",   U"\033[2$p",
        U"\033[?2004$p", U"\033[61;1\"p", U"\033[8;30;100 t", U"\033[>!p",   U"\033[1 !m",
    };
    // Every final this terminal handles, under each private prefix and each intermediate.
    for (const char32_t final : std::u32string_view(U"@ABCDEFGHIJKLMPSTXZbcdfghlmnrt")) {
        for (const char32_t prefix : std::u32string_view(U"<=>?")) {
            if (!implemented(prefix, final)) {
                forms.push_back(U"\033[" + std::u32string(1, prefix) + U"1;2" + final);
            }
        }
        for (char32_t intermediate = 0x20; intermediate <= 0x2F; ++intermediate) {
            forms.push_back(U"\033[1;2" + std::u32string(1, intermediate) + final);
        }
    }
    return forms;
}

TEST(SequenceForms, FormsWithoutAFunctionChangeNothing) {
    TestTerminal expected(10, 6);
    expected.write(kFormsScene).write(U"X");
    for (const std::u32string& form : formsWithoutAFunction()) {
        TestTerminal t(10, 6);
        t.write(kFormsScene).write(form).write(U"X");
        const std::string name = toUtf8(form.substr(1));
        EXPECT_EQ(t.styledScreen(), expected.styledScreen()) << name;
        EXPECT_EQ(describeState(t.terminal), describeState(expected.terminal)) << name;
        EXPECT_EQ(t.sent, U"") << name;
    }
}

TEST(SequenceForms, PrefixedFormsWithAFunctionRunIt) {
    TestTerminal t(10, 6);
    t.write(U"\033[?2004h\033[>c\033[=c\033[>0c");
    EXPECT_TRUE(t.terminal.bracketedPasteMode());
    EXPECT_EQ(t.sent, U"\033[>0;0;0c\033P!|00000000\033\\\033[>0;0;0c");

    TestTerminal plain(10, 6);
    plain.write(U"\033[4h\033[?4h");
    EXPECT_TRUE(plain.terminal.insertMode()) << "4 is insert mode, ?4 a mode of its own";
    plain.write(U"\033[?4l");
    EXPECT_TRUE(plain.terminal.insertMode());
}

}  // namespace
}  // namespace vantle
