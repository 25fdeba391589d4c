/*
 * Checks the ordered JSON helpers and the UTF-16/UTF-8 conversions. The strict JSON readers throw
 * on a wrong kind, while the conversions either replace malformed units or refuse them.
 */
#include "core/common/json.h"
#include "common/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderedJson, KeepsInsertionOrderInCompactText) {
    OrderedJson object;
    object["z"] = 1;
    object["a"] = toJson(QStringLiteral("默认"));
    object["m"] = nullptr;
    EXPECT_EQ(dumpJson(object), QByteArray(R"({"z":1,"a":"默认","m":null})"));
    EXPECT_EQ(dumpJson(parseJson(R"({"b":1,"a":2})")), QByteArray(R"({"b":1,"a":2})"));
}

TEST(OrderedJson, StrictReadersTellKindsApart) {
    const OrderedJson object = parseJson(R"({"i":1,"f":1.0,"s":"x","n":null,"b":true})");
    EXPECT_EQ(reqInt(object, "i"), 1);
    // 1.0 counts as a floating-point number even though its value is whole; the reverse, reading 1
    // with reqNumber, is allowed.
    EXPECT_THROW(reqInt(object, "f"), JsonTypeError);
    EXPECT_DOUBLE_EQ(reqNumber(object, "i"), 1.0);
    EXPECT_EQ(reqString(object, "s"), "x");
    EXPECT_THROW(reqString(object, "i"), JsonTypeError);
    EXPECT_THROW(reqString(object, "n"), JsonTypeError);
    EXPECT_THROW(reqString(object, "missing"), JsonTypeError);
    // Null and missing both read as no value, but a present value of the wrong kind still throws.
    EXPECT_EQ(optString(object, "n"), std::nullopt);
    EXPECT_EQ(optString(object, "missing"), std::nullopt);
    EXPECT_THROW(optString(object, "b"), JsonTypeError);
    EXPECT_EQ(optBool(object, "b"), true);
    EXPECT_THROW(parseJson("{\"a\":"), JsonTypeError);
    EXPECT_THROW(reqInt(parseJson("[1]"), "a"), JsonTypeError);
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    // A lone low half, U+0001, a high half followed by another high half, then a valid pair for
    // U+1F600.
    const char16_t units[] = {0xDE00, 0x0001, 0xD83D, 0xD83D, 0xDE00};
    EXPECT_EQ(toUtf8Lossy(QStringView(units, 5)), "\xEF\xBF\xBD\x01\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

TEST(Utf16, StrictDecodingRefusesMalformedBytes) {
    EXPECT_EQ(fromUtf8Strict("\xE6\xB5\x8B"), QStringLiteral("测"));
    EXPECT_THROW(fromUtf8Strict("\xE6\xB5"), Utf8Error);
    // C0 AF is an overlong form of "/", which UTF-8 forbids.
    EXPECT_THROW(fromUtf8Strict("\xC0\xAF"), Utf8Error);
}

}  // namespace
