#pragma once
// One glibc iconv conversion descriptor. It converts what it can and stops, without
// throwing, at the first sequence it cannot convert; the decoder and the encoder decide
// what takes its place.

#include <QByteArray>

#include <iconv.h>

#include <cstddef>

// UTF-16 in the byte order of QString's code units.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
inline constexpr const char* kQStringCharset = "UTF-16LE";
#else
inline constexpr const char* kQStringCharset = "UTF-16BE";
#endif

class IconvConverter {
public:
    enum class Stop {
        End,         // all input converted
        Invalid,     // the input at the stop is invalid or has no mapping in the target
        Incomplete,  // the input ends inside a multi-byte sequence
    };
    struct Result {
        std::size_t consumed = 0;
        Stop stop = Stop::End;
    };

    // Throws std::runtime_error when glibc has no such conversion.
    IconvConverter(const char* toCharset, const char* fromCharset);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // Converts from the start of `input` and appends the result to `output`.
    Result convert(const char* input, std::size_t size, QByteArray& output);

private:
    iconv_t _descriptor;
};
