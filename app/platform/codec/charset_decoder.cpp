/*
 * Turns byte chunks into QString through one converter, carrying an unfinished character between
 * decode() calls in _incomplete.
 */
#include "platform/codec/charset_decoder.h"

namespace {

void appendReplacement(QByteArray& utf16) {
    const char16_t replacement = u'\uFFFD';
    utf16.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
}

}  // namespace

CharsetDecoder::CharsetDecoder(const QByteArray& charset)
    : _converter(kQStringCharset, charset.constData()) {}

QString CharsetDecoder::decode(QByteArrayView chunk) {
    // Bytes held back go first: in UTF-8, E2 82 kept from one chunk and AC opening the next decode
    // together as "€".
    QByteArray input = _incomplete;
    input.append(chunk.data(), chunk.size());
    _incomplete.clear();
    QByteArray utf16;
    std::size_t position = 0;
    const std::size_t size = std::size_t(input.size());
    while (position < size) {
        const auto result =
            _converter.convert(input.constData() + position, size - position, utf16);
        position += result.consumed;
        if (result.stop == IconvConverter::Stop::Invalid) {
            appendReplacement(utf16);
            // The converter does not consume the sequence it stops at, so without this step the
            // loop would meet the same byte forever.
            ++position;
        } else if (result.stop == IconvConverter::Stop::Incomplete) {
            _incomplete = input.mid(qsizetype(position));
            break;
        }
    }
    return QString(reinterpret_cast<const QChar*>(utf16.constData()),
                   utf16.size() / qsizetype(sizeof(char16_t)));
}
