// The terminal codecs against glibc's iconv command-line tool as the independent peer: every
// encoding of the list, every BMP code point and every single byte, each way, with the
// stream cut into small chunks so that multi-byte characters arrive split.

#include "core/common/const/terminal_encodings.h"
#include "platform/codec/charset_decoder.h"
#include "platform/codec/charset_encoder.h"

#include "testing/files.h"

#include <gtest/gtest.h>

#include <QList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Test names and failures show the text, not its bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testing_support::readFile;

// Runs `iconv -c -f from -t to` on `input`; -c drops what cannot be converted.
std::string iconvTool(const std::string& from, const std::string& to, const std::string& input) {
    const auto dir = std::filesystem::current_path();
    const auto in = dir / "iconv-in";
    const auto out = dir / "iconv-out";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = "iconv -c -f '" + from + "' -t '" + to + "' '" + in.string() +
                                "' > '" + out.string() + "' 2>/dev/null";
    std::system(command.c_str());  // exits non-zero whenever -c dropped something
    return readFile(out);
}

QList<QByteArray> linesOf(const std::string& text) {
    QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
    lines.removeLast();  // after the final line feed
    return lines;
}

// Every BMP code point but the line feed, the surrogates and U+FEFF (which glibc's
// converters drop as a byte-order mark, so an empty result would not mean "unmappable"),
// then two beyond the BMP.
QList<char32_t> probeCodePoints() {
    QList<char32_t> points;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c != U'\n' && c != 0xFEFF && (c < 0xD800 || c > 0xDFFF)) {
            points.append(c);
        }
    }
    points.append(U'\U0001F600');
    points.append(U'\U00020000');
    return points;
}

QString textOf(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

QString decodeInChunks(CharsetDecoder& decoder, const QByteArray& bytes) {
    QString text;
    qsizetype position = 0;
    for (int step = 0; position < bytes.size(); ++step) {
        const qsizetype length = std::min<qsizetype>(1 + step % 5, bytes.size() - position);
        text += decoder.decode(QByteArrayView(bytes.constData() + position, length));
        position += length;
    }
    return text;
}

class EveryEncoding : public ::testing::TestWithParam<QString> {};

TEST_P(EveryEncoding, EncodesEveryCodePointAsIconvDoesOrAsQuestionMark) {
    const QString encoding = GetParam();
    const std::string charset = charsetOfEncoding(encoding).toStdString();
    const QList<char32_t> points = probeCodePoints();
    QString probe;
    for (char32_t c : points) {
        probe += textOf(c) + '\n';
    }
    const QList<QByteArray> expected = linesOf(iconvTool("UTF-8", charset, probe.toStdString()));
    ASSERT_EQ(expected.size(), points.size());

    CharsetEncoder encoder(charsetOfEncoding(encoding));
    const QList<QByteArray> ours = encoder.encode(probe).split('\n');
    ASSERT_EQ(ours.size(), points.size() + 1);
    int mismatches = 0;
    for (qsizetype i = 0; i < points.size() && mismatches < 5; ++i) {
        const QByteArray want = expected[i].isEmpty() ? QByteArray("?") : expected[i];
        if (ours[i] != want) {
            ++mismatches;
            ADD_FAILURE() << charset << ": U+" << std::hex << unsigned(points[i]) << " gives "
                          << ours[i].toHex().toStdString() << ", iconv "
                          << want.toHex().toStdString();
        }
    }
}

TEST_P(EveryEncoding, DecodesEveryEncodedCharacterAsIconvDoesWhenSplitAcrossChunks) {
    const QString encoding = GetParam();
    const std::string charset = charsetOfEncoding(encoding).toStdString();
    QString probe;
    for (char32_t c : probeCodePoints()) {
        probe += textOf(c) + '\n';
    }
    // Only what the character set can represent, each character on its own line.
    QByteArray encoded;
    for (const QByteArray& line : linesOf(iconvTool("UTF-8", charset, probe.toStdString()))) {
        if (!line.isEmpty()) {
            encoded += line + '\n';
        }
    }
    const QList<QByteArray> expected = linesOf(iconvTool(charset, "UTF-8", encoded.toStdString()));
    ASSERT_GT(expected.size(), 100);

    CharsetDecoder decoder(charsetOfEncoding(encoding));
    const QStringList ours = decodeInChunks(decoder, encoded).split('\n');
    ASSERT_EQ(ours.size(), expected.size() + 1);
    int mismatches = 0;
    for (qsizetype i = 0; i < expected.size() && mismatches < 5; ++i) {
        if (ours[i] != QString::fromUtf8(expected[i])) {
            ++mismatches;
            ADD_FAILURE() << charset << " line " << i << ": " << ours[i].toStdString() << ", iconv "
                          << expected[i].toStdString();
        }
    }
}

TEST_P(EveryEncoding, DecodesEverySingleByteAsIconvDoesOrAsReplacement) {
    const QString encoding = GetParam();
    const std::string charset = charsetOfEncoding(encoding).toStdString();
    QByteArray probe;
    QList<int> bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\n') {
            bytes.append(b);
            probe += char(b);
            probe += '\n';
        }
    }
    const QList<QByteArray> expected = linesOf(iconvTool(charset, "UTF-8", probe.toStdString()));
    ASSERT_EQ(expected.size(), bytes.size());

    CharsetDecoder decoder(charsetOfEncoding(encoding));
    const QStringList ours = decodeInChunks(decoder, probe).split('\n');
    ASSERT_EQ(ours.size(), bytes.size() + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString want =
            expected[i].isEmpty() ? QString(QChar(0xFFFD)) : QString::fromUtf8(expected[i]);
        EXPECT_EQ(ours[i], want) << charset << " byte 0x" << std::hex << bytes[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, EveryEncoding, ::testing::ValuesIn(encodings()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return "position" + std::to_string(info.index);
                         });

TEST(Encodings, ListHoldsTheTwentyEightNamesInOrder) {
    ASSERT_EQ(encodings().size(), 28);
    EXPECT_EQ(encodings().front(), "utf-8");
    EXPECT_EQ(encodings()[1], "gbk (compatible with GB-2312)");
    EXPECT_EQ(encodings()[11], "Latin 5 / ISO 8859-5");
    EXPECT_EQ(encodings()[21], "Latin 16 / ISO 8859-16");
    EXPECT_EQ(encodings().back(), "Windows-1256 / cp-1256");
    EXPECT_FALSE(encodings().contains("Windows-1255 / cp-1255"));
}

// Hand-written expectations: which character set a name selects, and the substitution rules.
struct DecodeCase {
    const char* encoding;
    QList<QByteArray> chunks;
    QString expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.encoding << " -> \"" << c.expected.toStdString() << '"';
}

std::string caseName(const ::testing::TestParamInfo<DecodeCase>& info) {
    return "case" + std::to_string(info.index);
}

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, Decode) {
    const DecodeCase& c = GetParam();
    CharsetDecoder decoder(charsetOfEncoding(QString::fromUtf8(c.encoding)));
    QString text;
    for (const QByteArray& chunk : c.chunks) {
        text += decoder.decode(chunk);
    }
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, DecodeCases,
    ::testing::Values(
        // A GBK character split across two writes comes out once, with the second.
        DecodeCase{"gbk (compatible with GB-2312)", {"\xc4", "\xe3"}, u"你"_qs},
        // A lead byte followed by a line feed: one replacement, and the line feed survives.
        DecodeCase{"gbk (compatible with GB-2312)", {"a\xc4\nb"}, u"a\uFFFD\nb"_qs},
        DecodeCase{"Big5", {"\xa4", "\xa4"}, u"中"_qs},
        // "Latin 5 / ISO 8859-5" is the Cyrillic part, not Latin-5 (ISO 8859-9).
        DecodeCase{"Latin 5 / ISO 8859-5", {"\xd0"}, u"а"_qs},
        DecodeCase{"Latin 9 / ISO 8859-9", {"\xd0"}, u"Ğ"_qs},
        DecodeCase{"KOI8", {"\xc1"}, u"а"_qs}, DecodeCase{"KOI8-R", {"\xc1"}, u"а"_qs},
        // Names match exactly: "UTF-8" and "" are not in the list and decode UTF-8.
        DecodeCase{"UTF-8", {"\xe4\xbd", "\xa0"}, u"你"_qs},
        DecodeCase{"", {"\xc3\x28"}, u"\uFFFD("_qs},
        DecodeCase{"UTF-8", {"\xc0\xaf", "ok"}, u"\uFFFD\uFFFDok"_qs},
        DecodeCase{"Latin 11 / ISO 8859-11", {"\xdb"}, u"\uFFFD"_qs},
        DecodeCase{"utf-8", {""}, QString()}),
    caseName);

struct EncodeCase {
    const char* encoding;
    QString text;
    QByteArray expected;
};

void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << c.encoding << " <- \"" << c.text.toStdString() << '"';
}

std::string encodeCaseName(const ::testing::TestParamInfo<EncodeCase>& info) {
    return "case" + std::to_string(info.index);
}

class EncodeCases : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCases, Encode) {
    const EncodeCase& c = GetParam();
    CharsetEncoder encoder(charsetOfEncoding(QString::fromUtf8(c.encoding)));
    EXPECT_EQ(encoder.encode(c.text).toHex(), c.expected.toHex());
}

INSTANTIATE_TEST_SUITE_P(Codecs, EncodeCases,
                         ::testing::Values(EncodeCase{"gbk (compatible with GB-2312)", u"你"_qs,
                                                      "\xc4\xe3"},
                                           EncodeCase{"KOI8-R", u"a😀b"_qs, "a?b"},
                                           EncodeCase{"Latin 1 / ISO 8859-1", u"é默"_qs, "\xe9?"},
                                           EncodeCase{"UTF-8", QString(QChar(0xD800)) + 'x', "?x"},
                                           EncodeCase{"Windows-1252 / cp-1252", u"€"_qs, "\x80"},
                                           EncodeCase{"Latin 16 / ISO 8859-16", u"Ș"_qs, "\xaa"}),
                         encodeCaseName);

}  // namespace
