// Toasts, snack bars and the dialogs of the feedback seam, drawn in a window under the
// offscreen platform and driven with real mouse and key events.

#include "overlay_window.h"

#include "task_runner.h"
#include "view/common/form/password_field.h"
#include "view/common/notices/snack_bar.h"
#include "view/common/notices/toast_flat.h"
#include "view/common/overlays/modal_overlay.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

using FeedbackWidgets = OverlayWindowTest;

// The toasts of the window in the order they were shown, oldest first; the tests rely on index 0
// being the topmost one.
QList<TimedNotice*> toasts(QWidget* host) {
    return TimedNotice::shown(host, TimedNotice::Lane::TopRight);
}

// Finds a button by its exact text, or gives null when no visible one has it. Tests use the null
// as well, to show that a dialog offers no such button.
QPushButton* button(QWidget* in, const QString& text) {
    for (QPushButton* candidate : in->findChildren<QPushButton*>()) {
        if (candidate->text() == text && candidate->isVisible()) {
            return candidate;
        }
    }
    return nullptr;
}

TEST_F(FeedbackWidgets, ToastsStackInTheTopRightCornerInTheirKindsColour) {
    // One minute on screen keeps both toasts up for the whole test, however slow the machine is.
    showToastFlat("同步完成", "全部数据已同步完成", ToastKind::Success, 60000);
    showToastFlat("提示", "两次密码输入不一致", ToastKind::Warning, 60000);
    const auto shown = toasts(&window);
    ASSERT_EQ(shown.size(), 2);
    // QRect's right edge is the last pixel inside, x + width - 1. With a margin of 16 in a window
    // 1000 wide that is pixel 983.
    EXPECT_EQ(shown[0]->geometry().topRight(), QPoint(1000 - 16 - 1, 16));
    EXPECT_EQ(shown[1]->x(), shown[0]->x());
    // bottom() is also the last row inside, so + 1 gives the first row below the toast and + 8 the
    // gap between two of them.
    EXPECT_EQ(shown[1]->y(), shown[0]->geometry().bottom() + 1 + 8);
    EXPECT_EQ(shown[0]->findChild<QLabel*>("toastTitle")->text(), "同步完成");
    EXPECT_EQ(shown[0]->findChild<QLabel*>("toastText")->text(), "全部数据已同步完成");

    // The border in the kind's colour, the surface inside it, and text drawn on it.
    const QImage image = shot();
    const QRect first = shown[0]->geometry();
    // The distance of 40 leaves room for a border blended with what lies beside it. It still tells
    // the kinds apart, since green and orange differ by 179 in red alone.
    EXPECT_LE(channelDistance(image.pixelColor(first.center().x(), first.top()),
                              QColor(0x4C, 0xAF, 0x50)),
              40);
    const QRect second = shown[1]->geometry();
    EXPECT_LE(channelDistance(image.pixelColor(second.center().x(), second.bottom()),
                              QColor(0xFF, 0x98, 0x00)),
              40);
    // The label's geometry is relative to the toast, so the toast's corner is added to find it in
    // the image of the window.
    const QRect title =
        shown[0]->findChild<QLabel*>("toastTitle")->geometry().translated(first.topLeft());
    int inked = 0;
    for (int x = title.left(); x <= title.right(); ++x) {
        // Counts dark pixels along the middle line of the title; a label laid out but never
        // painted would give none.
        inked += image.pixelColor(x, title.center().y()).lightness() < 128;
    }
    EXPECT_GT(inked, 3) << "the title is drawn";

    // Closing the first moves the second up into its place.
    QTest::mouseClick(shown[0]->findChild<QToolButton*>(), Qt::LeftButton);
    // Checked straight after the click, without a turn of the event loop: closing a toast and
    // moving up the rest happen at once.
    ASSERT_EQ(toasts(&window).size(), 1);
    EXPECT_EQ(toasts(&window)[0]->y(), 16);
}

TEST_F(FeedbackWidgets, AToastWithoutADisplayTimeClosesAfterTwoSeconds) {
    showToastFlat("标题", "描述");
    ASSERT_EQ(toasts(&window).size(), 1);
    // The time is checked from two sides rather than measured: still there after one second, then
    // gone within the limit of spinUntil. An exact check would depend on the machine's load.
    QTest::qWait(1000);
    EXPECT_EQ(toasts(&window).size(), 1) << "still shown after one second";
    EXPECT_TRUE(spinUntil([&] { return toasts(&window).isEmpty(); }));
}

TEST_F(FeedbackWidgets, WithoutAWindowNoticesArePrinted) {
    // Both steps are needed to be without a window: no overlay host is named, and the fixture's
    // window is no longer visible.
    setOverlayHost(nullptr);
    window.hide();
    // Capturing has to start before the notices are raised, and reading the text ends it, so both
    // calls stand between the two.
    testing::internal::CaptureStdout();
    showToastFlat("无法同步", "未登录，请先选择登录", ToastKind::Warning);
    UiFeedback::current().showSnackBar("Error", "Failed to sync data to server");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Toasts and snack bars share one form, the title, a colon and the text, with a line for each
    // notice.
    EXPECT_EQ(printed, "无法同步: 未登录，请先选择登录\nError: Failed to sync data to server\n");
    // Nobody can answer a question that has no window, so it counts as declined instead of leaving
    // the caller waiting.
    EXPECT_FALSE(runTask(UiFeedback::current().confirm("确定要退出Korvane吗?", "", "确定", "取消",
                                                       AcceptStyle::Plain)));
}

TEST_F(FeedbackWidgets, SnackBarsShowAcrossTheTopMiddle) {
    // Without a time or a place the bar takes the usual time and goes to the top.
    UiFeedback::current().showSnackBar("Success", "同步成功");
    const auto bars = TimedNotice::shown(&window, TimedNotice::Lane::TopCenter);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0]->findChild<QLabel*>("snackBarTitle")->text(), "Success");
    EXPECT_EQ(bars[0]->y(), 16);
    // One pixel of tolerance, because a bar of odd or even width cannot always be centred exactly.
    EXPECT_LE(std::abs(bars[0]->geometry().center().x() - 500), 1);
    // Each lane is a list of its own, so a snack bar at the top middle neither counts as a toast
    // nor pushes one down.
    EXPECT_TRUE(toasts(&window).isEmpty());
}

TEST_F(FeedbackWidgets, SnackBarsAtTheBottomStackUpwardsAndKeepTheirOwnTime) {
    UiFeedback::current().showSnackBar("Success", "同步成功");
    // 800 ms for this one against a minute for the next, so the older bar, nearest the edge, is
    // the one that goes first and the stack has a gap to close.
    UiFeedback::current().showSnackBar("提示", "内容已保存", 800, SnackBarPlace::Bottom);
    UiFeedback::current().showSnackBar("修改失败", "Permission denied", 60000,
                                       SnackBarPlace::Bottom);
    const auto bars = TimedNotice::shown(&window, TimedNotice::Lane::BottomCenter);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0]->findChild<QLabel*>("snackBarText")->text(), "内容已保存");
    // The window is 700 high and the margin 16, so the first row below the bar is 684.
    EXPECT_EQ(bars[0]->geometry().bottom() + 1, 700 - 16);
    EXPECT_LE(std::abs(bars[0]->geometry().center().x() - 500), 1);
    // Bars at the bottom grow upwards: the newer one ends 8 pixels above the top of the older one.
    EXPECT_EQ(bars[1]->geometry().bottom() + 1 + 8, bars[0]->y());
    EXPECT_EQ(TimedNotice::shown(&window, TimedNotice::Lane::TopCenter).size(), 1);

    // The short one goes first, while the top one of the usual time still shows; the one
    // left at the bottom moves down to the edge.
    ASSERT_TRUE(spinUntil(
        [&] { return TimedNotice::shown(&window, TimedNotice::Lane::BottomCenter).size() == 1; }));
    // Raised before the short bar and still here after it, so the end of one bar's time does not
    // close the others.
    EXPECT_EQ(TimedNotice::shown(&window, TimedNotice::Lane::TopCenter).size(), 1);
    const auto left = TimedNotice::shown(&window, TimedNotice::Lane::BottomCenter);
    EXPECT_EQ(left[0]->findChild<QLabel*>("snackBarTitle")->text(), "修改失败");
    // The remaining bar now stands where the closed one was, at 684 again.
    EXPECT_EQ(left[0]->geometry().bottom() + 1, 700 - 16);
}

// Three ways to end the question. Each case gets the overlay, acts on it as the user would and
// names the answer that must come out.
TEST_F(FeedbackWidgets, ConfirmAnswersByItsButtonsAndAClickOutsideDeclines) {
    const struct {
        const char* what;
        std::function<void(ModalOverlay*)> act;
        bool expected;
    } cases[] = {
        {"accept", [](ModalOverlay* o) { QTest::mouseClick(button(o, "确定"), Qt::LeftButton); },
         true},
        {"reject", [](ModalOverlay* o) { QTest::mouseClick(button(o, "取消"), Qt::LeftButton); },
         false},
        {"outside", [](ModalOverlay* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, 5)); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog is already open when confirm returns, and the answer is still pending. The
        // test therefore acts first and runs the task afterwards; running it first would wait for
        // a click that never comes.
        auto answer = UiFeedback::current().confirm("确定要退出Korvane吗?", "", "确定", "取消",
                                                    AcceptStyle::Plain);
        ModalOverlay* overlay = overlayIn(&window);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->geometry(), window.rect()) << "the barrier covers the window";
        QWidget* card = overlay->dialog();
        // Up to two pixels off centre in total, as halving an odd width or height rounds in either
        // direction.
        EXPECT_LE((card->geometry().center() - overlay->rect().center()).manhattanLength(), 2);
        // Buttons in the order "取消", "确定"; a click on the card itself keeps it open.
        ASSERT_NE(button(overlay, "取消"), nullptr);
        // x grows to the right, so the declining button stands on the left.
        EXPECT_LT(button(overlay, "取消")->x(), button(overlay, "确定")->x());
        // The point is relative to the card, near its corner and away from the buttons.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_EQ(overlayIn(&window), overlay);
        // The barrier dims the window: white becomes grey.
        const QColor dimmed = shot().pixelColor(5, 5);
        // White keeps 117 of 255, about 46 %, under the barrier.
        EXPECT_LE(channelDistance(dimmed, QColor(117, 117, 117)), 2) << dimmed.name().toStdString();
        c.act(overlay);
        EXPECT_EQ(runTask(std::move(answer)), c.expected);
        // One turn of the event loop lets the closed overlay go before the next case opens its
        // own.
        QTest::qWait(0);
        EXPECT_EQ(overlayIn(&window), nullptr);
    }
}

// A question someone else raised (a host offering a file): the refusal has the keyboard,
// Enter and Esc refuse, also from the accepting button, and only a click on that accepts.
TEST_F(FeedbackWidgets, AGuardedQuestionRefusesByTheKeyboardAndAcceptsOnlyByItsButton) {
    // Three of the four cases refuse. The table covers the keyboard with the focus where the
    // dialog puts it and with the focus moved to the accepting button.
    const struct {
        const char* what;
        std::function<void(ModalOverlay*)> act;
        bool expected;
    } cases[] = {
        {"Enter",
         [](ModalOverlay*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         false},
        {"Esc", [](ModalOverlay*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         false},
        {"Enter on the accepting button",
         [](ModalOverlay* o) {
             // Moves the focus by hand, since Enter normally presses the button that has it; here
             // it must still refuse. Key_Enter is the key of the number pad, while the first case
             // sends Key_Return.
             button(o, "接收")->setFocus();
             QTest::keyClick(button(o, "接收"), Qt::Key_Enter);
         },
         false},
        {"a click on the accepting button",
         [](ModalOverlay* o) { QTest::mouseClick(button(o, "接收"), Qt::LeftButton); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = UiFeedback::current().confirm("接收文件", "web 请求发送文件：a（1 B）",
                                                    "接收", "拒绝", AcceptStyle::Guarded);
        ModalOverlay* overlay = overlayIn(&window);
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(button(overlay, "拒绝"), nullptr);
        // Checked before acting, because the first two cases send their key to whatever has the
        // focus.
        EXPECT_EQ(QApplication::focusWidget(), button(overlay, "拒绝"));
        c.act(overlay);
        EXPECT_EQ(runTask(std::move(answer)), c.expected);
        QTest::qWait(0);
        EXPECT_EQ(overlayIn(&window), nullptr);
    }
}

TEST_F(FeedbackWidgets, SyncPasswordAsksWithTwoMaskedFieldsAfterTheNotice) {
    // One call asks in two steps, a notice and then the form, and the task ends when the form is
    // answered.
    auto asked = UiFeedback::current().askSyncPassword();
    ModalOverlay* notice = overlayIn(&window);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->findChild<QLabel*>("dialogTitle")->text(), "重要提示");
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(overlayIn(&window), notice) << "a click outside does not close it";
    QTest::mouseClick(button(notice, "我已知晓"), Qt::LeftButton);

    ModalOverlay* form = nullptr;
    // The form opens once the notice has been confirmed, which may take some turns of the event
    // loop. Comparing with the notice keeps a notice that is still closing from being taken for
    // the form.
    ASSERT_TRUE(spinUntil([&] {
        form = overlayIn(&window);
        return form != nullptr && form != notice;
    }));
    EXPECT_EQ(form->findChild<QLabel*>("dialogTitle")->text(), "请设置云同步密码");
    const auto fields = form->findChildren<PasswordField*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->edit()->placeholderText(), "请输入密码");
    EXPECT_EQ(fields[1]->edit()->placeholderText(), "请重复密码");
    QTest::keyClicks(fields[0]->edit(), "s3cret!");
    QTest::keyClicks(fields[1]->edit(), "s3cret!");
    for (PasswordField* field : fields) {
        EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
        // The character that hides the text comes from the style, so it is asked there: 0x2022 is
        // the round bullet.
        EXPECT_EQ(field->edit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    field->edit()),
                  0x2022);
    }
    // Each field has its own switch: showing the first leaves the second masked.
    fields[0]->toggleShown();
    EXPECT_EQ(fields[0]->edit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(fields[1]->edit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(overlayIn(&window), form);
    QTest::mouseClick(button(form, "确定"), Qt::LeftButton);
    // Both entries come back as typed, so the caller can compare them itself.
    const auto entry = runTask(std::move(asked));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->password, "s3cret!");
    EXPECT_EQ(entry->confirmation, "s3cret!");

    // The second round types something before cancelling, to show that a cancelled form gives no
    // entry at all rather than a half-filled one.
    auto cancelled = UiFeedback::current().askSyncPassword();
    QTest::mouseClick(button(overlayIn(&window), "我已知晓"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return overlayIn(&window) != nullptr; }));
    QTest::keyClicks(overlayIn(&window)->findChildren<PasswordField*>()[0]->edit(), "x");
    QTest::mouseClick(button(overlayIn(&window), "取消"), Qt::LeftButton);
    EXPECT_FALSE(runTask(std::move(cancelled)).has_value());
}

TEST_F(FeedbackWidgets, APasswordLoginAsksWithOnlyConfirmAndAClickBesideItDoesNotCloseIt) {
    // The fields are the title, the server's text, the label, whether typing is echoed, and the
    // login method. The method decides on the cancel button: a password login has none, a
    // keyboard-interactive one does.
    auto secret = UiFeedback::current().askSecret(
        {"要求密码", "", "Password", false, LoginPrompt::Method::Password});
    QWidget* dialog = overlayIn(&window);
    ASSERT_NE(dialog, nullptr);
    // Gathers the texts of all labels, so the test does not depend on how the dialog is laid out.
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains("要求密码") && texts.contains("Password"))
        << texts.join('|').toStdString();
    auto* field = dialog->findChild<PasswordField*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->edit()->placeholderText(), "请输入密码");
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
    EXPECT_NE(button(dialog, "确定"), nullptr);
    // button gives null for a button that does not exist or is hidden, so this holds in both
    // cases.
    EXPECT_EQ(button(dialog, "取消"), nullptr);

    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(overlayIn(&window), dialog) << "only its button closes it";

    QTest::keyClicks(field->edit(), "hunter2");
    // The eye at the end of the field shows the text and hides it again.
    auto* eye = field->edit()->findChild<QToolButton*>();
    ASSERT_NE(eye, nullptr);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(button(dialog, "确定"), Qt::LeftButton);
    // The answer is optional: a text when confirmed, nothing when cancelled.
    EXPECT_EQ(runTask(std::move(secret)), std::optional<QString>("hunter2"));

    // Confirming an empty field gives the empty password, not a refusal.
    auto empty = UiFeedback::current().askSecret(
        {"要求密码", "", "Password", false, LoginPrompt::Method::Password});
    // Return in the field confirms just as the button does. An optional holding "" differs from an
    // empty optional, so the caller can tell an empty password from a cancelled question.
    QTest::keyClick(overlayIn(&window)->findChild<PasswordField*>()->edit(), Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(empty)), std::optional<QString>(""));
}

TEST_F(FeedbackWidgets, AKeyboardInteractivePromptCanBeCancelledAndShowsWhatTheServerSays) {
    auto cancelled = UiFeedback::current().askSecret(
        {"要求密码", "", "Password", false, LoginPrompt::Method::KeyboardInteractive});
    // Text is typed before cancelling, so the missing answer below shows that it is dropped and
    // not handed over.
    QTest::keyClicks(overlayIn(&window)->findChild<PasswordField*>()->edit(), "typed");
    QTest::mouseClick(button(overlayIn(&window), "取消"), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);

    // Echo is true this time, so the code is shown while it is typed, as the check of the echo
    // mode confirms.
    auto code = UiFeedback::current().askSecret({"root@127.0.0.1", "Enter the code from your phone",
                                                 "Verification code:", true,
                                                 LoginPrompt::Method::KeyboardInteractive});
    QWidget* dialog = overlayIn(&window);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    // The server's instruction and its prompt must each stand in a label of their own, since
    // contains on the list compares whole texts.
    EXPECT_TRUE(texts.contains("Enter the code from your phone") &&
                texts.contains("Verification code:"))
        << texts.join('|').toStdString();
    QLineEdit* field = dialog->findChild<PasswordField*>()->edit();
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal) << "the server asked for echo";
    QTest::keyClicks(field, "123456");
    QTest::mouseClick(button(dialog, "确定"), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(code)), std::optional<QString>("123456"));
}

TEST_F(FeedbackWidgets, HostKeysAreAskedInTheWindow) {
    auto trust =
        UiFeedback::current().askTrustHostKey({"example.org", 2222, "ssh-ed25519", "SHA256:abc"});
    // The details of the key are in the last of the dialog's labels, so a label added after it
    // would break this lookup.
    const QString shown = overlayIn(&window)->findChildren<QLabel*>().last()->text();
    // Host and port are joined as one address, and the fingerprint stands in the same text, so the
    // user has both in view when deciding.
    EXPECT_TRUE(shown.contains("example.org:2222") && shown.contains("SHA256:abc"))
        << shown.toStdString();
    QTest::mouseClick(button(overlayIn(&window), "信任"), Qt::LeftButton);
    EXPECT_TRUE(runTask(std::move(trust)));
}

}  // namespace
