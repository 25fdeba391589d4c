/*
 * Maps the encoding names offered for a host to character set names through one constant table.
 * encodings() hands out the names and charsetOfEncoding() scans the same rows, so a name taken
 * from the list finds its own character set. The array size is written out by hand and has to
 * follow the rows: with too few rows, the remaining entries would hold null pointers.
 */
#include "core/common/const/terminal_encodings.h"

#include <array>

namespace {

struct EncodingEntry {
    const char* name;
    const char* charset;
};

// The names of "Latin n / ISO 8859-n" follow the ISO 8859 part numbers, not the Latin
// numbers: "Latin 5 / ISO 8859-5" is the Cyrillic part.
constexpr std::array<EncodingEntry, 28> kEncodings{{
    {"utf-8", "UTF-8"},
    {"gbk (compatible with GB-2312)", "GBK"},
    {"KOI8", "KOI8-R"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"Big5", "BIG5"},
    {"cp-850", "CP850"},
    {"Latin 1 / ISO 8859-1", "ISO-8859-1"},
    {"Latin 2 / ISO 8859-2", "ISO-8859-2"},
    {"Latin 3 / ISO 8859-3", "ISO-8859-3"},
    {"Latin 4 / ISO 8859-4", "ISO-8859-4"},
    {"Latin 5 / ISO 8859-5", "ISO-8859-5"},
    {"Latin 6 / ISO 8859-6", "ISO-8859-6"},
    {"Latin 7 / ISO 8859-7", "ISO-8859-7"},
    {"Latin 8 / ISO 8859-8", "ISO-8859-8"},
    {"Latin 9 / ISO 8859-9", "ISO-8859-9"},
    {"Latin 10 / ISO 8859-10", "ISO-8859-10"},
    {"Latin 11 / ISO 8859-11", "ISO-8859-11"},
    {"Latin 13 / ISO 8859-13", "ISO-8859-13"},
    {"Latin 14 / ISO 8859-14", "ISO-8859-14"},
    {"Latin 15 / ISO 8859-15", "ISO-8859-15"},
    {"Latin 16 / ISO 8859-16", "ISO-8859-16"},
    {"Windows-1250 / cp-1250", "CP1250"},
    {"Windows-1251 / cp-1251", "CP1251"},
    {"Windows-1252 / cp-1252", "CP1252"},
    {"Windows-1253 / cp-1253", "CP1253"},
    {"Windows-1254 / cp-1254", "CP1254"},
    {"Windows-1256 / cp-1256", "CP1256"},
}};

constexpr const char* kFallbackCharset = "UTF-8";

}  // namespace

const QStringList& encodings() {
    // Built from the table on the first call and kept for the life of the program, so the returned
    // reference stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (const auto& entry : kEncodings) {
            list.append(QString::fromLatin1(entry.name));
        }
        return list;
    }();
    return names;
}

// The mapping cannot be inverted: "KOI8" and "KOI8-R" both give "KOI8-R", so keep the chosen name,
// not the character set.
QByteArray charsetOfEncoding(const QString& encoding) {
    for (const auto& entry : kEncodings) {
        if (encoding == QLatin1String(entry.name)) {
            return entry.charset;
        }
    }
    return kFallbackCharset;
}
