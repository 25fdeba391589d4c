// The UI font family that a "font_family" choice names.

#include "view/desktop/ui_font_choice.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

ConfigItem fontSetting(vesk::Value choice) {
    ConfigOptions options;
    int64_t id = 0;
    // Ids count up from 1 in list order, so choice 3 is "3.DejaVu Sans". The last name has no dot
    // and so no family part.
    for (const char* name : {"1.默认", "2.Alibaba", "3.DejaVu Sans", "4.Noto.Serif", "5"}) {
        options.append(std::make_shared<ConfigOption>(++id, QString::fromUtf8(name), QString()));
    }
    return ConfigItem(QStringLiteral("font_family"), QString(), QStringLiteral("option"),
                      std::move(choice), QString(), options);
}

TEST(UiFontChoice, TheChosenOptionNamesTheFamily) {
    struct Case {
        int64_t choice;
        const char* family;
    };
    // The family is the text between the first and second dot, so "4.Noto.Serif" gives "Noto".
    // Choice 1 is the exception: it gives "Alibaba", not its own label.
    for (const Case& c :
         {Case{1, "Alibaba"}, Case{2, "Alibaba"}, Case{3, "DejaVu Sans"}, Case{4, "Noto"}}) {
        EXPECT_EQ(uiFontFamilyOf(fontSetting(vesk::Value(c.choice))), QString::fromUtf8(c.family))
            << c.choice;
    }
}

TEST(UiFontChoice, AChoiceThatNamesNoFamilyFails) {
    // Ids run from 1 to 5, so 0 and 6 match no option. The text "3" fails although the number 3
    // would match.
    for (const vesk::Value& choice :
         {vesk::Value(int64_t(0)), vesk::Value(int64_t(6)), vesk::Value(int64_t(5)),
          vesk::Value(QStringLiteral("3").toStdString()), vesk::Value()}) {
        EXPECT_THROW(uiFontFamilyOf(fontSetting(choice)), std::runtime_error);
    }
}

}  // namespace
