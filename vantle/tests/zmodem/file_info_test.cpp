// The ZFILE subpacket and the names taken from it.

#include "vantle/zmodem/file_info.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle::zmodem {
namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    // Built from ""s literals, so the length counts the embedded NULs that separate the name from
    // the fields.
    std::string subpacket;
    ZmodemFileInfo expected;
};

TEST(ZmodemFileInfo, DecodesWhatSendersWrite) {
    // Some literals are split after \0 because a digit right behind it would join the octal
    // escape: "\042" is one character, a quote. Times are octal in the subpacket, hence the octal
    // literal 015310324154. In "12 9z 100644" only the time is lost; the mode after it is still
    // read.
    const DecodeCase cases[] = {
        {"sz's offer",
         "h.txt\0"
         "5 15310324154 100644 0 1 5\0"s,
         {"h.txt", 5, 015310324154, "100644", 1, 5}},
        {"name only", "a b\0\0"s, {"a b", {}, {}, "", {}, {}}},
        {"length only, no closing NUL",
         "x\0"
         "42"s,
         {"x", 42, {}, "", {}, {}}},
        {"unreadable fields stay unknown",
         "x\0"
         "12 9z 100644"s,
         {"x", 12, {}, "100644", {}, {}}},
        {"CJK name kept as sent",
         "\xe6\x96\x87\xe4\xbb\xb6 1.bin\0"
         "0\0"s,
         {"\xe6\x96\x87\xe4\xbb\xb6 1.bin", 0, {}, "", {}, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFileInfo(c.subpacket), c.expected) << c.name;
    }
}

TEST(ZmodemFileInfo, EncodesWithAnUnknownTimeAsZero) {
    // An upload offer: no modification time, mode "100644", one file.
    const ZmodemFileInfo info{"big.bin", 100000, {}, "100644", 1, 100000};
    EXPECT_EQ(encodeFileInfo(info),
              "big.bin\0"
              "100000 0 100644 0 1 100000\0"s);
    // With no field known nothing stands between the two NULs, not even zeros.
    EXPECT_EQ(encodeFileInfo({"n", {}, {}, "", {}, {}}), "n\0\0"s);
}

struct NameCase {
    const char* offered;
    std::optional<std::string> expected;
};

// Only what follows the last slash counts, so "dir/" leaves an empty name and "a/.." leaves "..".
// Both give nullopt, as does ".", while a leading dot as in ".bashrc" is kept.
TEST(ZmodemFileInfo, ReducesOfferedNamesToAPlainLastComponent) {
    const NameCase cases[] = {
        {"report.txt", "report.txt"},   {"/etc/passwd", "passwd"}, {"../../.bashrc", ".bashrc"},
        {"dir/sub/a b.txt", "a b.txt"}, {"", std::nullopt},        {".", std::nullopt},
        {"..", std::nullopt},           {"a/..", std::nullopt},    {"dir/", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainFileName(c.offered), c.expected) << c.offered;
    }
}

}  // namespace
}  // namespace vantle::zmodem
