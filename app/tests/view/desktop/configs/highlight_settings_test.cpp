// The highlight rules editor in the blurred dialog, driven by clicks and typing: the colour
// dot of each colour text, adding, editing and deleting through the row menu with the
// texts stored as typed, and the default rule coming back at the next start once none is
// left. The rules are read back from the box on disk.

#include "core/logic/highlight/highlight_service_logic.h"
#include "core/model/fields/date_time_text.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/configs/widget/highlight_settings_page.h"

#include "configs_window_world.h"
#include "testing/image_checks.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::channelDistance;

// Runs the page against the highlight service started over the box. The page changes after the
// service has answered, so the tests poll for the expected rows instead of reading them straight
// after a click.
class HighlightSettingsTest : public ConfigsWindowWorld {
protected:
    // The condition asks for at least one rule, so a caller may read `highlights.at(0)` straight
    // away. It also holds after every rule was deleted, since the start then puts the default one
    // back.
    std::shared_ptr<HighlightServiceLogic> startService() {
        return start<HighlightServiceLogic>(
            [](HighlightServiceLogic& s) { return !s.state().highlights.isEmpty(); });
    }

    HighlightSettingsPage* openPage() {
        auto* page = new HighlightSettingsPage;
        showNewDialog(page, 500);
        settle();
        return page;
    }

    // Keeps `findChildren` order, which the tests take as the order of the rules. `isHidden()`
    // drops only rows that were hidden themselves; `isVisible()` would also drop a row whose
    // parent is not shown.
    static QList<QWidget*> rows(HighlightSettingsPage* page) {
        QList<QWidget*> shown;
        for (QWidget* row : page->findChildren<QWidget*>("highlightRow")) {
            if (!row->isHidden()) {
                shown.append(row);
            }
        }
        return shown;
    }

    static QString nameOf(QWidget* row) {
        return row->findChild<QLabel*>("highlightRowName")->text();
    }

    // The dot's middle as drawn on white.
    static QColor dotOf(QWidget* row) {
        QWidget* dot = row->findChild<QWidget*>("highlightDot");
        // A white base makes a translucent colour readable: "#80FF0000" has alpha 128, so green
        // and blue come out as 255 * 127 / 255 = 127 and the dot reads (255, 127, 127).
        QImage image(dot->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Without `DrawWindowBackground`, which is on by default, the widget's own background is
        // not painted over the white.
        dot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(dot->width() / 2, dot->height() / 2);
    }

    // Picks an entry of the row's menu the way a user does.
    void pick(QWidget* row, const QString& entry) {
        auto* more = row->findChild<QToolButton*>("highlightRowMenu");
        click(more);
        auto* menu = more->findChild<QMenu*>("highlightRowActions");
        // The assertion leaves only `pick()`, not the test, as with the other assertions in these
        // helpers.
        ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                // Clicks the entry's place in the menu instead of triggering the action, so the
                // menu's own mouse handling is tested too.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                settle();
                // Returns at once because the entry may have changed or removed the row, so the
                // action list must not be walked further. Only a text that matches no entry
                // reaches the failure below.
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }

    // Fills the open rule dialog's fields and presses one of its buttons.
    void answerDialog(const QString& title, const QStringList& texts, const QString& press) {
        ModalOverlay* dialog = openOverlay();
        // One visible overlay is enough here: it means the list read next is not empty, so
        // `last()` has an element.
        ASSERT_NE(dialog, nullptr);
        // The topmost overlay is the rule dialog, above the editor's own.
        QList<ModalOverlay*> overlays = window.findChildren<ModalOverlay*>();
        dialog = overlays.last();
        auto* heading = dialog->findChild<QLabel*>("dialogTitle");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), title);
        const QStringList names = {"highlightName", "highlightRegex", "highlightColor"};
        // Goes by the number of texts given, at most three. {"端口号"} replaces the name alone and
        // keeps the other two fields, and {} leaves the dialog untouched.
        for (int i = 0; i < texts.size(); ++i) {
            auto* field = dialog->findChild<QLineEdit*>(names[i]);
            ASSERT_NE(field, nullptr);
            // Typing inserts at the cursor, so the old text is selected and erased first;
            // otherwise an edit would add to the stored name. An empty text just clears the field.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            type(field, texts[i]);
        }
        click(buttonIn(dialog, press));
        settle();
    }

    // Reads the last overlay without checking, so a rule dialog must be open when this is called.
    QStringList fieldTexts() {
        ModalOverlay* dialog = window.findChildren<ModalOverlay*>().last();
        QStringList texts;
        for (const char* name : {"highlightName", "highlightRegex", "highlightColor"}) {
            texts.append(dialog->findChild<QLineEdit*>(name)->text());
        }
        return texts;
    }

    // The rules as the box on disk holds them, after a new start.
    QList<std::shared_ptr<HighlightModel>> storedRules() {
        // After the restart, earlier service pointers and pages belong to the previous run, so a
        // test opens a new page before it goes on clicking. Rules already fetched stay readable
        // through their shared pointers.
        restart();
        return startService()->state().highlights.get();
    }
};

TEST_F(HighlightSettingsTest, EachDotShowsItsColourTextOrGreyWhenItDoesNotParse) {
    const auto service = startService();
    // Removes the default rule so that row i stands for case i.
    runTask(service->deleteHighlight(service->state().highlights.at(0)->id));
    // Short forms double each digit, so "#abc" is AA BB CC, and the "#" may be left out. Eight
    // digits put alpha first. A colour name, a leading space, five digits and an empty text all
    // fall back to grey 9E9E9E.
    const struct {
        const char* text;
        QColor dot;
    } cases[] = {
        {"#abc", QColor(0xAA, 0xBB, 0xCC)},    {"abc", QColor(0xAA, 0xBB, 0xCC)},
        {"#55A9D3", QColor(0x55, 0xA9, 0xD3)}, {"#80FF0000", QColor(255, 127, 127)},
        {"red", QColor(0x9E, 0x9E, 0x9E)},     {" #FFFFFF", QColor(0x9E, 0x9E, 0x9E)},
        {"#12345", QColor(0x9E, 0x9E, 0x9E)},  {"", QColor(0x9E, 0x9E, 0x9E)},
    };
    int order = 0;
    for (const auto& example : cases) {
        // The colour text is also used as the name, so the name check below proves that each row
        // is paired with its own case.
        runTask(service->addHighlight(std::make_shared<HighlightModel>(
            QStringLiteral("r%1").arg(order++), QString::fromUtf8(example.text), "x",
            QString::fromUtf8(example.text), localNow())));
    }
    HighlightSettingsPage* page = openPage();
    const QList<QWidget*> shown = rows(page);
    ASSERT_EQ(shown.size(), int(std::size(cases)));
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(nameOf(shown[i]), QString::fromUtf8(cases[i].text));
        // The small tolerance leaves room for rounding when a translucent colour is blended.
        EXPECT_LE(channelDistance(dotOf(shown[i]), cases[i].dot), 2);
    }
}

TEST_F(HighlightSettingsTest, AddEditAndDeleteStoreTheTextsAsTyped) {
    startService();
    HighlightSettingsPage* page = openPage();
    // A new box holds the default rule alone, hence one row before anything is added.
    ASSERT_EQ(rows(page).size(), 1);

    // Cancelled after typing: nothing stored, and the next dialog starts empty.
    click(page->findChild<QToolButton*>("highlightAdd"));
    answerDialog("添加高亮", {"丢弃", "x", "#000"}, "取消");
    click(page->findChild<QToolButton*>("highlightAdd"));
    EXPECT_EQ(fieldTexts(), QStringList({"", "", ""}));
    // Each text would change if it were trimmed or checked: the name has spaces on both sides, the
    // expression an unclosed group, the colour a trailing space.
    answerDialog("添加高亮", {" 端口 ", ":(\\d+", "#FF5733 "}, "添加");
    waitUntil([&] { return rows(page).size() == 2; });
    click(page->findChild<QToolButton*>("highlightAdd"));
    // A rule with all three fields empty is accepted as well.
    answerDialog("添加高亮", {}, "添加");
    waitUntil([&] { return rows(page).size() == 3; });

    QList<std::shared_ptr<HighlightModel>> rules = storedRules();
    ASSERT_EQ(rules.size(), 3);
    std::shared_ptr<HighlightModel> typed;
    std::shared_ptr<HighlightModel> empty;
    // Looks the rules up by name, so this part does not depend on where new rules are placed.
    for (const auto& rule : rules) {
        if (rule->name == " 端口 ") {
            typed = rule;
        } else if (rule->name.isEmpty()) {
            empty = rule;
        }
    }
    ASSERT_TRUE(typed && empty);
    EXPECT_EQ(typed->regex, ":(\\d+");
    EXPECT_EQ(typed->color, "#FF5733 ");
    // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters.
    EXPECT_EQ(typed->id.size(), 36);
    EXPECT_EQ(empty->regex, "");
    EXPECT_EQ(empty->color, "");

    // An edit keeps id, creation time and place.
    page = openPage();
    const QList<QWidget*> before = rows(page);
    int place = -1;
    for (int i = 0; i < before.size(); ++i) {
        if (nameOf(before[i]) == " 端口 ") {
            place = i;
        }
    }
    ASSERT_GE(place, 0);
    pick(before[place], "编辑");
    EXPECT_EQ(fieldTexts(), QStringList({" 端口 ", ":(\\d+", "#FF5733 "}));
    answerDialog("编辑高亮", {"端口号"}, "保存");
    // Fetches the rows again at each poll, as the row found before the edit may have been
    // replaced.
    waitUntil([&] { return nameOf(rows(page)[place]) == "端口号"; });
    rules = storedRules();
    ASSERT_EQ(rules.size(), 3);
    // `typed` was read before this restart and still holds the old values. Using `place`, a row
    // number, as index into the stored list also checks that the rule did not move.
    EXPECT_EQ(rules[place]->id, typed->id);
    EXPECT_EQ(rules[place]->name, "端口号");
    EXPECT_EQ(rules[place]->regex, ":(\\d+");
    EXPECT_EQ(rules[place]->createdAt, typed->createdAt);
}

TEST_F(HighlightSettingsTest, WhenEveryRuleIsDeletedTheNextStartBringsBackTheDefaultAlone) {
    const auto service = startService();
    runTask(service->addHighlight(
        std::make_shared<HighlightModel>("zz", "b", "b", "#000", localNow())));
    HighlightSettingsPage* page = openPage();
    ASSERT_EQ(rows(page).size(), 2);
    pick(rows(page)[0], "删除");
    // The second pick must wait for this, or `rows(page)[0]` could still be the row being deleted.
    waitUntil([&] { return rows(page).size() == 1; });
    pick(rows(page)[0], "删除");
    waitUntil([&] { return rows(page).isEmpty(); });
    settle();
    // The running service stays empty; the default rule returns only with the restart inside
    // `storedRules()`.
    EXPECT_TRUE(service->state().highlights.isEmpty());

    const QList<std::shared_ptr<HighlightModel>> rules = storedRules();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0]->name, "ip地址");
    EXPECT_EQ(rules[0]->regex, "(\\d+\\.){3}\\d+(:\\d+)?");
    EXPECT_EQ(rules[0]->color, "#55A9D3");
}

}  // namespace
