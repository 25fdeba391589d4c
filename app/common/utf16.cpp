/*
 * Converts between UTF-16 and UTF-8, one way replacing what is malformed and the other way
 * refusing it.
 */
#include "common/utf16.h"

#include <QStringDecoder>

std::string toUtf8Lossy(QStringView text) {
    QString clean = text.toString();
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar unit = clean[i];
        if (unit.isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate()) {
            // Steps over the low half, which would otherwise be taken for a lone surrogate: D83D
            // DE00 stays, D83D alone becomes FFFD.
            ++i;
        } else if (unit.isSurrogate()) {
            clean[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    const QByteArray bytes = clean.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromUtf8Strict(std::string_view bytes) {
    // Stateless makes a sequence cut off at the end an error instead of input to be continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError()) {
        throw Utf8Error("malformed UTF-8 text");
    }
    return text;
}
