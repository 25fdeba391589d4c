// The toolkit's own texts in the real program under a private X server follow the desktop's
// language: with a Chinese desktop the upload's file picker and a text field's context menu
// are in Chinese (Qt's own catalogue), with an English one they stay in English.

#include "window_test.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ToolkitLanguage = ManagedWindowTest;

// The texts a "texts a|b|c" answer lists; empty for any other answer.
QStringList textsOf(const std::optional<QString>& answer) {
    if (!answer || !answer->startsWith("texts ")) {
        return {};
    }
    return answer->mid(6).split('|');
}

struct LanguageCase {
    const char* locale;
    // Texts of Qt's own catalogue for that language: the picker's folder label and accept
    // button, and the copy entry of a text field's menu.
    const char* lookIn;
    const char* open;
    const char* copy;
};

const LanguageCase kLanguageCases[] = {
    {"zh_CN.UTF-8", "查找范围：", "打开(&O)", "复制(&C)"},
    {"en_US.UTF-8", "Look in:", "&Open", "&Copy"},
};

TEST_F(ToolkitLanguage, ThePickerAndTheFieldMenuSpeakTheDesktopsLanguage) {
    for (const LanguageCase& c : kLanguageCases) {
        QProcessEnvironment locale;
        locale.insert("LANG", c.locale);
        locale.insert("LC_ALL", c.locale);
        locale.insert("LANGUAGE", "");
        ASSERT_TRUE(start(locale)) << c.locale;

        const QStringList menu = textsOf(probe->command("field-menu"));
        EXPECT_TRUE(menu.contains(c.copy)) << c.locale << ": " << menu.join(", ").toStdString();

        ASSERT_EQ(probe->command("pick-file"), std::optional<QString>("ok"));
        QStringList picker;
        QElapsedTimer clock;
        clock.start();
        while (picker.isEmpty() && clock.elapsed() < 10000) {
            QThread::msleep(100);
            picker = textsOf(probe->command("dialog-texts"));
        }
        const std::string shown = picker.join(", ").toStdString();
        EXPECT_TRUE(picker.contains(c.lookIn)) << c.locale << ": " << shown;
        EXPECT_TRUE(picker.contains(c.open)) << c.locale << ": " << shown;
        // The picker ends before the program does, so that the upload that waits on it ends
        // too.
        ASSERT_TRUE(x->xdotool({"key", "Escape"}));
        EXPECT_TRUE(probe->waitForAnswer("dialog-texts", "none", 10000)) << c.locale;
    }
}

}  // namespace
