/*
 * Converts UTF-16 text in a single call, resuming behind each code point the converter refuses.
 */
#include "platform/codec/charset_encoder.h"

#include <QChar>

CharsetEncoder::CharsetEncoder(const QByteArray& charset)
    : _converter(charset.constData(), kQStringCharset) {}

QByteArray CharsetEncoder::encode(QStringView text) {
    const char* input = reinterpret_cast<const char*>(text.utf16());
    const std::size_t size = std::size_t(text.size()) * sizeof(char16_t);
    QByteArray bytes;
    std::size_t position = 0;
    while (position < size) {
        const auto result = _converter.convert(input + position, size - position, bytes);
        position += result.consumed;
        // Incomplete is treated like Invalid: no later call continues this text, so a high
        // surrogate at its end becomes "?" too.
        if (result.stop == IconvConverter::Stop::End) {
            break;
        }
        // One "?" per code point: a surrogate pair is skipped whole, a lone surrogate alone.
        bytes.append('?');
        // The position counts bytes and the text is indexed by code units: a refused pair at byte
        // 4 is unit 2, and skipping it leads to byte 8.
        const qsizetype unit = qsizetype(position / sizeof(char16_t));
        const bool pair = unit + 1 < text.size() && QChar::isHighSurrogate(text[unit].unicode()) &&
                          QChar::isLowSurrogate(text[unit + 1].unicode());
        position += (pair ? 2 : 1) * sizeof(char16_t);
    }
    return bytes;
}
