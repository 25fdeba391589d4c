// A catalogue row: its two texts, and the uses recorded on it.

#include "core/model/shortcut_command/shortcut_command.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using Description = ShortcutCommand::Description;
using Command = ShortcutCommand::Command;

// The description comes first; swapped or untyped texts do not compile.
static_assert(std::is_constructible_v<ShortcutCommand, Description, Command>);
static_assert(!std::is_constructible_v<ShortcutCommand, Command, Description>);
static_assert(!std::is_constructible_v<ShortcutCommand, QString, QString>);
// Concerns implicit conversion only: a plain text is not taken silently, while writing
// Description(...) around it works, as the tests below do.
static_assert(!std::is_convertible_v<QString, Description>);
static_assert(!std::is_convertible_v<QString, Command>);

TEST(ShortcutCommand, HoldsItsTextsAndNoUseUntilTheFirst) {
    const ShortcutCommand row(Description(u"显示版本信息"_qs), Command(u"ab -V"_qs));
    EXPECT_EQ(row.command(), u"ab -V"_qs);
    EXPECT_EQ(row.description(), u"显示版本信息"_qs);
    EXPECT_FALSE(row.lastUsed().has_value());
    EXPECT_FALSE(row.usageCount().has_value());
}

TEST(ShortcutCommand, EachUseCountsOneAndStampsTheLocalTime) {
    ShortcutCommand row(Description(u"查看目录"_qs), Command(u"ls"_qs));
    // The times taken before and after the call bracket the stamp, so no exact moment has to be
    // known.
    const QDateTime before = QDateTime::currentDateTime();
    row.updateUsage();
    const QDateTime afterFirst = QDateTime::currentDateTime();
    ASSERT_TRUE(row.usageCount().has_value());
    EXPECT_EQ(*row.usageCount(), 1);
    ASSERT_TRUE(row.lastUsed().has_value());
    EXPECT_EQ(row.lastUsed()->timeSpec(), Qt::LocalTime);
    EXPECT_GE(*row.lastUsed(), before);
    EXPECT_LE(*row.lastUsed(), afterFirst);

    // A copy, since the next use overwrites the stamp.
    const QDateTime first = *row.lastUsed();
    row.updateUsage();
    EXPECT_EQ(*row.usageCount(), 2);
    // Not strictly later: two uses can fall into the same millisecond.
    EXPECT_GE(*row.lastUsed(), first);
    // The upper bound is taken anew, because afterFirst may already lie before the second use.
    EXPECT_LE(*row.lastUsed(), QDateTime::currentDateTime());
}

}  // namespace
