// Controls and bidirectional marks of outside text written out where they would hide or
// act: on the screen, on the terminal the program was started from, in the error log.

#include "common/visible_text.h"
#include "common/console.h"
#include "common/error_route.h"
#include "console_capture.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(VisibleText, EachControlAndBidiMarkIsWrittenOutAndTheRestStays) {
    const std::pair<QString, QString> cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"two\nlines.txt", "two\\x0alines.txt"},
        {"a\tb\rc", "a\\x09b\\x0dc"},
        {QString("report") + QChar(0x202E) + "fdp.sh", "report<U+202E>fdp.sh"},
        {QString("nul") + QChar(0) + "x", "nul\\x00x"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {QString("del") + QChar(0x7F), "del\\x7f"},
        {QString(QChar(0x80)) + QChar(0x9B) + QChar(0x9F), "\\x80\\x9b\\x9f"},
        {QString(QChar(0x061C)) + QChar(0x200E) + QChar(0x200F), "<U+061C><U+200E><U+200F>"},
        {QString(QChar(0x202A)) + QChar(0x202B) + QChar(0x202C) + QChar(0x202D),
         "<U+202A><U+202B><U+202C><U+202D>"},
        {QString(QChar(0x2066)) + QChar(0x2067) + QChar(0x2068) + QChar(0x2069),
         "<U+2066><U+2067><U+2068><U+2069>"},
        // Neighbours of the ranges, a backslash, accents, CJK and a surrogate pair stay.
        {QString(QChar(0x20)) + QChar(0x7E) + QChar(0xA0) + QChar(0x200D) + QChar(0x2029) +
             QChar(0x2065) + QChar(0x206A),
         QString(QChar(0x20)) + QChar(0x7E) + QChar(0xA0) + QChar(0x200D) + QChar(0x2029) +
             QChar(0x2065) + QChar(0x206A)},
        {"C:\\dir\\n", "C:\\dir\\n"},
        {"café 名字 😀", "café 名字 😀"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(visibleText(text), shown) << text.toStdString();
    }
}

// What printLine writes to standard output.
QByteArray printed(const QString& line) {
    const ConsoleCapture capture;
    printLine(line);
    return QByteArray::fromStdString(capture.text());
}

TEST(VisibleText, TheConsoleGetsNoControlOfTheServersText) {
    // A keyboard-interactive prompt that sets the terminal's title, clears the screen with
    // the one-byte CSI of C1, and rubs out what came before.
    const QString prompt = QStringLiteral("Prompt: \x1b]2;owned\x07pass\x1b[2J") + QChar(0x9B) +
                           QStringLiteral("2J") + QChar(0x7F) + QStringLiteral("word:\r\nnext");
    const QByteArray bytes = printed(prompt);
    EXPECT_EQ(bytes, QByteArray("Prompt: \\x1b]2;owned\\x07pass\\x1b[2J\\x9b2J"
                                "\\x7fword:\\x0d\\x0anext\n"));
    // The only control left is the line feed that ends the line, and UTF-8 holds no C1
    // (C2 80 to C2 9F).
    EXPECT_EQ(bytes.count('\n'), 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || byte == '\n') << "byte " << i;
        if (byte == 0xC2 && i + 1 < bytes.size()) {
            EXPECT_GE(static_cast<unsigned char>(bytes[i + 1]), 0xA0) << "byte " << i;
        }
    }
}

TEST(VisibleText, AnErrorQuotingAServerStaysOneLineOfTheLog) {
    QStringList entries;
    setErrorLogWriter([&entries](const QString& entry) { entries.append(entry); });
    reportAsyncError(QStringLiteral("cannot open two\nlines\x1b[31m"));
    setErrorLogWriter({});
    EXPECT_EQ(entries, QStringList{"C++ Error:\ncannot open two\\x0alines\\x1b[31m\nnull"});
}

}  // namespace
