/*
 * Tests Utf8Decoder and toUtf8, mostly by decoding the same bytes in two ways and comparing the
 * results. A decoder keeps an unfinished sequence between decode calls and appends to the output,
 * and flush ends the input, so both helpers use one decoder per input and flush once at the end. A
 * table of fixed cases pins what the right result is; the random and positional tests then only
 * ask that cutting the input makes no difference.
 */
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace vantle {
namespace {

std::u32string decodeAll(std::string_view bytes) {
    Utf8Decoder decoder;
    std::u32string out;
    // The output is complete only after flush: in "x\xF0\x9F\x98" the last three bytes are held
    // back as a possible character, and flush turns them into one U+FFFD.
    decoder.decode(bytes, out);
    decoder.flush(out);
    return out;
}

// Every character through the state that joins cut sequences.
std::u32string decodeByteByByte(std::string_view bytes) {
    // The decoder lives outside the loop because the bytes of a character now arrive in separate
    // calls.
    Utf8Decoder decoder;
    std::u32string out;
    for (const char byte : bytes) {
        decoder.decode(std::string_view(&byte, 1), out);
    }
    decoder.flush(out);
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8Decoder, DecodesWellFormedAndReplacesMaximalSubparts) {
    // The number of U+FFFD shows how far a sequence could still have been right: 0xE4 0xB8 begins
    // a valid character and gives one, while 0x80 may not follow 0xE0, so 0xE0 0x80 0xAF gives
    // three. Some literals are split because a hex escape takes in each hex digit after it, and
    // "\x80b" would be read as one escape.
    const DecodeCase cases[] = {
        {"ascii", "abc", U"abc"},
        {"two three four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated then ascii",
         "\xE4\xB8"
         "x",
         U"\uFFFDx"},
        {"truncated at end", "x\xF0\x9F\x98", U"x\uFFFD"},
        {"invalid lead bytes", "\xF5\xFF", U"\uFFFD\uFFFD"},
        {"highest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8Decoder, JoinsCharactersSplitAtEveryByteAcrossChunks) {
    // The surrogate before the final q is ill-formed, so cuts fall inside replaced bytes as well
    // as inside good characters.
    const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9z\xED\xA0\x80q";
    const std::u32string whole = decodeAll(text);
    // A fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        Utf8Decoder decoder;
        std::u32string out;
        size_t at = 0;
        while (at < text.size()) {
            // A chunk holds 1 to 3 bytes, so the four-byte character is cut in each round. The
            // minimum ends the last chunk at the end of the text.
            const size_t length = std::min<size_t>(1 + random() % 3, text.size() - at);
            decoder.decode(std::string_view(text).substr(at, length), out);
            at += length;
        }
        decoder.flush(out);
        ASSERT_EQ(out, whole);
    }
}

// Byte by byte every character goes through the state that joins cut sequences; a whole
// chunk takes the direct paths for ASCII runs and whole sequences. Both read any bytes
// alike, ill-formed ones included.
TEST(Utf8Decoder, ReadsAnyBytesAlikeWholeOrOneByOne) {
    std::mt19937 random(11);
    // These bytes lie on the edges of what may follow what: after 0xE0 the second byte starts at
    // 0xA0, after 0xED it ends at 0x9F, after 0xF0 it starts at 0x90 and after 0xF4 it ends at
    // 0x8F. Evenly random bytes would seldom meet there. The 19 used below is the length of this
    // list.
    const uint8_t interesting[] = {0x41, 0x7F, 0x80, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE4,
                                   0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0x8F, 0x90};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int n = 0; n < 40; ++n) {
            bytes.push_back(
                static_cast<char>(random() % 3 == 0 ? random() % 256 : interesting[random() % 19]));
        }
        ASSERT_EQ(decodeAll(bytes), decodeByteByByte(bytes)) << testing::PrintToString(bytes);
    }
}

// ASCII runs are decoded several bytes at a time: a sequence, whole, cut or ill-formed, at
// any place of a long run reads as it does byte by byte.
TEST(Utf8Decoder, ReadsASequenceAtEveryPlaceOfAnAsciiRun) {
    const std::string sequences[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                     "\xE4\xB8", "\x80",         "\xFF"};
    for (const std::string& sequence : sequences) {
        // Place 40 is after the last letter, where a cut sequence is completed by flush alone.
        for (size_t at = 0; at <= 40; ++at) {
            std::string bytes;
            for (int i = 0; i < 40; ++i) {
                // The letters differ from their neighbours, so a lost, doubled or moved byte shows
                // in the comparison.
                bytes.push_back(static_cast<char>('a' + i % 26));
            }
            bytes.insert(at, sequence);
            EXPECT_EQ(decodeAll(bytes), decodeByteByByte(bytes)) << testing::PrintToString(bytes);
        }
    }
}

TEST(Utf8Encoder, RoundTripsAndReplacesNonScalars) {
    const std::u32string text = U"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(decodeAll(toUtf8(text)), text);
    // 0xEF 0xBF 0xBD is U+FFFD in UTF-8. The string is built from a number because a literal may
    // not name a surrogate.
    EXPECT_EQ(toUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vantle
