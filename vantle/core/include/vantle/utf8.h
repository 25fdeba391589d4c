#pragma once
// Streaming UTF-8 for the terminal: host output arrives in arbitrary chunks, so a
// character cut between two chunks must join, and malformed input must never stop the
// stream. Decoding follows the "maximal subpart" rule of Unicode (and of WHATWG): each
// ill-formed subsequence becomes one U+FFFD and decoding resumes at the next byte that
// could start a character. Surrogates, overlong forms and values above U+10FFFF are
// ill-formed.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantle {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

class Utf8Decoder {
public:
    // Appends the characters of `chunk` to `out`. A character left incomplete at the end
    // of the chunk is kept and completed by the next call.
    void decode(std::string_view chunk, std::u32string& out);

    // Ends the stream: an incomplete character still held becomes U+FFFD.
    void flush(std::u32string& out);

    bool hasPending() const { return _needed != 0; }

private:
    char32_t _codePoint = 0;
    int _needed = 0;        // continuation bytes still expected
    uint8_t _lower = 0x80;  // allowed range of the next continuation byte
    uint8_t _upper = 0xBF;
};

// Appends the UTF-8 form of `c`; a surrogate or a value above U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t c);
std::string toUtf8(std::u32string_view text);

}  // namespace vantle
