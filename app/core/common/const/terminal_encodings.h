#pragma once
// The terminal encodings a host can be set to, and the character set each one selects for
// the codecs of platform/codec. Names match exactly and case-sensitively: a name that is
// not in the list ("UTF-8" in capitals, an empty text) selects UTF-8, decoded and encoded
// by those codecs as every listed name other than "utf-8" is with its own character set;
// only a host set to exactly "utf-8" takes the ZMODEM path, which is the workspace's
// decision.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The 28 names in the order the host editor offers them.
const QStringList& encodings();

// The glibc iconv name of the character set `encoding` selects; "UTF-8" for "utf-8" and
// for every name not in the list.
QByteArray charsetOfEncoding(const QString& encoding);
