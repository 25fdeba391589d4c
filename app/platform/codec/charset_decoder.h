#pragma once
// Decodes one continuous byte stream (a shell's output, say) of a terminal encoding into
// text, chunk by chunk. A character split across chunks comes out whole with the chunk that
// completes it. A byte that cannot start a valid character becomes U+FFFD and decoding goes
// on with the next byte, so a stray byte never swallows the newline after it; decoding
// never throws.

#include "platform/codec/iconv_converter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CharsetDecoder {
public:
    // `charset` is a glibc iconv name ("KOI8-R"); the host's encoding names one through
    // charsetOfEncoding.
    explicit CharsetDecoder(const QByteArray& charset);

    QString decode(QByteArrayView chunk);

private:
    IconvConverter _converter;
    QByteArray _incomplete;  // the start of a character whose remaining bytes are to come
};
