#pragma once
// Encodes text typed or pasted into a terminal into the bytes of the host's encoding. A
// character the encoding cannot represent (an emoji on a KOI8 host) becomes one "?" per
// code point; encoding never throws.

#include "platform/codec/iconv_converter.h"

#include <QByteArray>
#include <QStringView>

class CharsetEncoder {
public:
    // `encoding` is a name of encodings(); any other name encodes UTF-8.
    explicit CharsetEncoder(const QString& encoding);

    QByteArray encode(QStringView text);

private:
    IconvConverter _converter;
};
