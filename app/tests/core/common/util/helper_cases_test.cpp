// The pure helpers as tables of cases worked out by hand from their rules.

#include "core/common/util/color_util.h"
#include "core/common/util/date_util.h"
#include "core/common/util/file_util.h"
#include "core/i18n/messages.h"

#include "qt_printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

struct ColorCase {
    QColor input;
    double factor;
    QColor expected;  // from colorsys' HLS conversion
};

TEST(HelperCases, AdjustColorBrightnessScalesLightnessOnly) {
    // One row traced: #2B64F6 has channels 43, 100 and 246, lightness 144.5/255 and saturation
    // 203/221, about 0.919. Factor 0.5 gives lightness 72.25/255, so the lowest channel is 72.25 x
    // (1 - 0.919) = 6, the highest 72.25 x 1.919 = 139, and the middle one keeps its relative
    // place at 43.
    const ColorCase cases[] = {
        {Qt::white, 0.9, QColor(230, 230, 230)},
        {Qt::white, 0.85, QColor(217, 217, 217)},
        {Qt::white, 1.5, Qt::white},  // lightness clamps at 1
        {Qt::black, 2.0, Qt::black},
        {QColor(0x80, 0x80, 0x80), 0.0, Qt::black},
        {QColor(0x14, 0x17, 0x18), 1.2, QColor(24, 28, 29)},
        {QColor(0x14, 0x17, 0x18), 1.8, QColor(36, 41, 43)},
        {QColor(0x2B, 0x64, 0xF6), 0.5, QColor(6, 43, 139)},
        {QColor(0x2B, 0x64, 0xF6), 1.3, QColor(126, 161, 250)},
        {QColor(0x2B, 0x64, 0xF6, 128), 1.0, QColor(0x2B, 0x64, 0xF6, 128)},
    };
    for (const ColorCase& c : cases) {
        const QColor got = adjustColorBrightness(c.input, c.factor);
        SCOPED_TRACE(c.input.name(QColor::HexArgb).toStdString() + " x " +
                     std::to_string(c.factor));
        // Each channel may be one step off, which leaves room for rounding on the way to lightness
        // and back. Alpha takes no part in that conversion and must match exactly.
        EXPECT_LE(std::abs(got.red() - c.expected.red()), 1) << got.red();
        EXPECT_LE(std::abs(got.green() - c.expected.green()), 1) << got.green();
        EXPECT_LE(std::abs(got.blue() - c.expected.blue()), 1) << got.blue();
        EXPECT_EQ(got.alpha(), c.expected.alpha());
    }
    // White x 0.9 is stored as 230, and 230/255 is 0.902, so the tolerance covers the rounding to
    // eight bits but not a wrong factor.
    EXPECT_NEAR(adjustColorBrightness(Qt::white, 0.9).lightnessF(), 0.9, 0.003);
}

TEST(HelperCases, ParseColorTextReadsThreeSixOrEightHexDigits) {
    // Three digits are each doubled (#abc is AABBCC), six are opaque, and eight start with the
    // alpha: #80FF0000 is red at alpha 0x80. The hash may be left out. Colour names, blanks at
    // either end, other lengths and signs between the digits yield no colour, although some of
    // them would pass a looser number or colour parser.
    const std::pair<QString, std::optional<QColor>> cases[] = {
        {"#55A9D3", QColor(0x55, 0xA9, 0xD3)},
        {"55a9d3", QColor(0x55, 0xA9, 0xD3)},
        {"#abc", QColor(0xAA, 0xBB, 0xCC)},
        {"ABC", QColor(0xAA, 0xBB, 0xCC)},
        {"#80FF0000", QColor(0xFF, 0x00, 0x00, 0x80)},
        {"00ffffff", QColor(0xFF, 0xFF, 0xFF, 0x00)},
        {"#000", QColor(0, 0, 0)},
        {"red", std::nullopt},
        {" #FFFFFF", std::nullopt},
        {"#FFFFFF ", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"#FFFFFFFFFFFF", std::nullopt},
        {"##abc", std::nullopt},
        {"#+bc", std::nullopt},
        {"0x12345", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"#ggg", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<QColor> got = parseColorText(text);
        // Stops at a mismatch, because the lines below dereference the result whenever a colour is
        // expected.
        ASSERT_EQ(got.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(got->rgba(), expected->rgba()) << text.toStdString();
        }
    }
}

// A group's colour reads only eight digits; what it writes reads back the same.
TEST(HelperCases, GroupColourTextIsEightHexDigitsBothWays) {
    // Stricter than parseColorText: six digits or a leading hash, which that function takes, are
    // refused here. Eight zeros are a valid, fully transparent colour and must not be mistaken for
    // no colour.
    const std::pair<QString, std::optional<QColor>> cases[] = {
        {"FF2196F3", QColor(0x21, 0x96, 0xF3)},
        {"8012abef", QColor(0x12, 0xAB, 0xEF, 0x80)},
        {"00000000", QColor(0, 0, 0, 0)},
        {"2196F3", std::nullopt},
        {"#FF2196F3", std::nullopt},
        {"0xFF2196F3", std::nullopt},
        {"FF2196F", std::nullopt},
        {"FF2196F3 ", std::nullopt},
        {"FF2196G3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<QColor> got = parseArgbText(text);
        ASSERT_EQ(got.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(got->rgba(), expected->rgba()) << text.toStdString();
            // Writing uses capitals, so 8012abef comes back as 8012ABEF; the text is the same
            // apart from its case.
            EXPECT_EQ(argbText(*got), text.toUpper());
        }
    }
    EXPECT_EQ(argbText(QColor(0x12, 0xAB, 0xEF, 0x80)), "8012ABEF");
    // Small channels keep their leading zeros, otherwise the text would be shorter than the eight
    // digits that parseArgbText demands.
    EXPECT_EQ(argbText(QColor(0, 0, 5, 0)), "00000005");
}

TEST(HelperCases, SanitizeWindowsFileNameCleansTheLastElement) {
    // The path is normalised first and then its last element is cleaned. In /tmp/../etc/./a"b the
    // .. removes tmp, the single dot vanishes, and the quote in a"b becomes an underscore:
    // /etc/a_b. Folders before the last element keep their characters, which is why the drive
    // colon of C: survives. A run of forbidden characters gives one underscore, while letters
    // outside ASCII are left alone.
    const std::pair<QString, QString> cases[] = {
        {"report:2024?.txt", "report_2024_.txt"},  // two apart: two underscores
        {"a<>|b", "a_b"},                          // a run: one underscore
        {"x\"*?y", "x_y"},
        {"dir/sub/na:me", "dir/sub/na_me"},
        {"C:\\Users\\me\\file*.log", "C:/Users/me/file_.log"},
        {"C:\\Users\\me\\na:me\\", "C:/Users/me/na:me"},  // ends in a separator: kept
        {"dir/na?me/", "dir/na?me"},
        {"a.txt", "a.txt"},
        {"./x:y", "x_y"},  // the current folder counts as no folder
        {"/tmp/../etc/./a\"b", "/etc/a_b"},
        {"a/b/../c|d", "a/c_d"},
        {"../up:one", "../up_one"},
        {"/../root:x", "/root_x"},
        {"x\\y//z", "x/y/z"},
        {QString("tab\there"), "tab_here"},
        {QString("bell") + QChar(1) + QChar(2) + "x" + QChar(31), "bell_x_"},
        {"名字:文件.txt", "名字_文件.txt"},
        // Controls and bidirectional marks a server may put in a name: the name a copy gets
        // shows the extension it opens with, on one line.
        {QString("report") + QChar(0x202E) + "fdp.sh", "report_fdp.sh"},
        {QString("two\nlines.txt"), "two_lines.txt"},
        {QString("del") + QChar(0x7F) + QChar(0x9B) + "x", "del_x"},
        {QString("iso") + QChar(0x2066) + "a" + QChar(0x2069) + QChar(0x200F), "iso_a_"},
        {QString("café ü"), "café ü"},
        {"", "."},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(sanitizeWindowsFileName(input), expected) << input.toStdString();
    }
}

TEST(HelperCases, FormatDateUsesTheGivenPattern) {
    // Month, day, hour, minute and second are all single digits here, so a pattern that forgot to
    // pad with zeros would show.
    const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QDateTime late(QDate(1999, 12, 31), QTime(23, 59, 58));
    const struct {
        QDateTime at;
        QString format;
        QString expected;
    } cases[] = {
        {morning, kDefaultDateFormat, "2024-03-05 07:08:09"},
        {late, kDefaultDateFormat, "1999-12-31 23:59:58"},
        {morning, "yyyy/MM/dd", "2024/03/05"},
        {late, "HH:mm", "23:59"},
        {morning, "dd.MM.yyyy HH:mm:ss", "05.03.2024 07:08:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate(c.at, c.format), c.expected) << c.format.toStdString();
    }
    // Without a second argument the default pattern applies.
    EXPECT_EQ(formatDate(morning), "2024-03-05 07:08:09");
}

TEST(HelperCases, FormatDateOfAnInvalidDateIsEmptyAndSaysWhy) {
    // The capture has to end before the checks: GetCapturedStdout both returns the text and gives
    // standard output back, so a failing check below cannot leave it redirected. An invalid date
    // is reported in print and as an empty text, not by an exception.
    testing::internal::CaptureStdout();
    const QString text = formatDate(QDateTime());
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(printed.startsWith("日期格式化出错: ")) << printed.toStdString();
}

TEST(HelperCases, CurrentTimeTextIsNowInTheDefaultPattern) {
    // The text carries whole seconds, so reading it back can land up to 999 ms before the call. At
    // 12:00:05.700 it reads 12:00:05, which is earlier than the real start but later than the
    // start moved back by one second, 12:00:04.700.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    const QString text = getCurrentTimeStr();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(text).hasMatch())
        << text.toStdString();
    const QDateTime parsed = QDateTime::fromString(text, kDefaultDateFormat);
    EXPECT_TRUE(before <= parsed && parsed <= after) << text.toStdString();
}

TEST(HelperCases, TranslationLookupFallsBackByLanguageThenToChineseThenToTheKey) {
    // The steps in order: the exact locale, then a table of the same language, then zh_CN, then
    // the key itself. For en_GB the en_US table answers with Hosts; fr_FR has no table of its
    // language, so 搜索 comes from zh_CN; AI助手 is in no table and returns unchanged.
    const struct {
        QString key;
        QString locale;
        QString expected;
    } cases[] = {
        {"设置", "zh_CN", "设置"},
        {"设置", "en_US", "set up"},
        {"确定", "en_US", "Yes"},
        {"取消", "en_US", "Cancel"},
        {"确定要退出Korvane吗?", "en_US", "Are you sure you want to quit Korvane?"},
        {"快捷命令", "en_US", "Code Snippets"},
        {"命令市场", "en_US", "Code Store"},
        {"搜索主机", "en_US", "Search Host"},
        {"主机列表", "en_GB", "Hosts"},  // a table of the same language serves
        {"笔记", "en", "Note"},
        {"主机", "zh_TW", "主机"},
        {"搜索", "fr_FR", "搜索"},  // no French table: the fallback zh_CN
        {"终端", "en_US", "终端"},  // keys the table lacks show themselves
        {"AI助手", "zh_CN", "AI助手"},
        {"AI助手", "fr_FR", "AI助手"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(c.key, c.locale), c.expected)
            << c.key.toStdString() << " in " << c.locale.toStdString();
    }
    // The Chinese table maps each key to itself, so Chinese text in the code doubles as the key
    // and its own translation.
    for (const QString& key : Messages::keys().value("zh_CN").keys()) {
        EXPECT_EQ(translate(key, "zh_CN"), key);
    }
    // The two tables have the same size, so a message added to one and forgotten in the other
    // fails here. Adding a message means changing both numbers.
    EXPECT_EQ(Messages::keys().value("zh_CN").size(), 11);
    EXPECT_EQ(Messages::keys().value("en_US").size(), 11);
}

}  // namespace
