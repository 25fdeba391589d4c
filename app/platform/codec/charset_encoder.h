#pragma once
// Encodes text typed or pasted into a terminal into the bytes of the host's encoding. A
// character the encoding cannot represent (an emoji on a KOI8 host) becomes one "?" per
// code point; encoding never throws.

#include "platform/codec/iconv_converter.h"

#include <QByteArray>
#include <QStringView>

class CharsetEncoder {
public:
    // `charset` is a glibc iconv name ("KOI8-R"); the host's encoding names one through
    // charsetOfEncoding.
    explicit CharsetEncoder(const QByteArray& charset);

    QByteArray encode(QStringView text);

private:
    IconvConverter _converter;
};
