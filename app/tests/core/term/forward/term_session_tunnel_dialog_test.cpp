// The port-forward dialog of a live tab, offscreen, driven with real clicks and keys: its texts
// and cards, the tip and the toggle, adding a rule (stored, started, told), deleting one, and
// the refusals of incomplete or bad input.

#include "event_loop.h"
#include "term_world.h"

#include "testing/tcp_peers.h"

#include "core/logic/forward/forward_service_logic.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/term/forward/tunnel_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The numbers stay with their fields and only the sentence turns round: the side that listens is
// named first, local 3307 here and server 3306 in the remote tip.
const QString kLocalTip = QStringLiteral("将本地端口: 3307 上的连接转发至服务器的: 3306 端口");
const QString kRemoteTip = QStringLiteral("将服务器端口: 3306 上的连接转发至本地的: 3307 端口");

using testing_support::freePort;

// Each test starts with one connected tab, a host without rules and the dialog already visible.
// Rules are then checked in three places: the store, the cards and the ports themselves.
class TunnelDialog : public SshdTermWorld {
protected:
    void SetUp() override {
        SshdTermWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        forwards = start<ForwardServiceLogic>([](ForwardServiceLogic&) { return true; });
        window.resize(1000, 800);
        window.show();
        // Visibility checks and mouse clicks below depend on the window really being shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Must come before showTunnelDialog, as the dialog is afterwards looked up among the
        // children of this window.
        setOverlayHost(&window);
        host = passwordHost(QStringLiteral("tunnel"));
        tab = open(host);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use tab and
        // dialog without checking them.
        ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
        showTunnelDialog(tab);
        dialog = window.findChild<TunnelWidget*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(spinUntil([&] { return dialog->isVisible(); }));
    }

    void TearDown() override {
        // The window is a member and goes only after TearDown, so the overlay host is unset while
        // it still exists.
        setOverlayHost(nullptr);
        if (tab) {
            logic->closeTerm(tab->id);
        }
        forwards.reset();
        SshdTermWorld::TearDown();
    }

    template <class T = QWidget>
    T* part(const QString& name) const {
        // Looked up by object name at each call, so a part the dialog has drawn anew is still
        // found. A wrong name is recorded as a failure with that name, and null comes back.
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* field(const QString& name) const { return part<QLineEdit>(name); }
    // Reads the label afresh, so it can be compared after each single keystroke.
    QString tip() const { return part<QLabel>(QStringLiteral("tunnelTip"))->text(); }
    void click(QWidget* widget) const { QTest::mouseClick(widget, Qt::LeftButton); }

    // Replaces the field's text as a user would: select all, then type.
    static void retype(QLineEdit* edit, const QString& text) {
        // These are key events and not setText, so the field takes the same path as for a user,
        // including textEdited, which setText does not emit. An empty text leaves the field
        // cleared.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The card of the rule once the list shows it.
    QWidget* shownCard(const QString& uuid) const {
        // Searched again on each pass, because the list replaces its cards when it is redrawn; a
        // pointer kept from before could be to a deleted card. For the same reason callers ask
        // again after adding a rule.
        QWidget* card = nullptr;
        spinUntil([&] {
            card = dialog->findChild<QWidget*>(QStringLiteral("tunnelCard:") + uuid);
            return card != nullptr && card->isVisible();
        });
        // Catches only a card that is absent. One that exists but stays hidden is still returned
        // when the wait runs out.
        EXPECT_NE(card, nullptr) << uuid.toStdString();
        return card;
    }
    // Where the list shows the rule: the store's order, from 1.
    int positionOf(const QString& uuid) const {
        // The number on a card depends on the store's order, so tests with several rules compute
        // it here and do not assume that the newest comes last. A rule that is not stored gives 0.
        const auto rules = stored();
        for (qsizetype i = 0; i < rules.size(); ++i) {
            if (rules[i]->uuid == uuid) {
                return int(i + 1);
            }
        }
        return 0;
    }

    QStringList labelsOf(const QWidget* widget) const {
        QStringList texts;
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            // Hidden labels are left out, including those inside a hidden parent. The texts keep
            // the order of findChildren, and the card checks compare whole lists, so that order
            // counts.
            if (label->isVisible()) {
                texts.append(label->text());
            }
        }
        return texts;
    }

    QList<std::shared_ptr<ForwardModel>> stored() const {
        // Asks the service and not the dialog, so what is stored is checked apart from what is
        // drawn.
        return forwards->getForwardsByHostUUID(host->id);
    }

    // The toast recorded last, as "title:text", once one has come after `before` toasts.
    QString nextToast(qsizetype before) {
        // The count has to be taken before the click. With one earlier toast, before is 1 and the
        // wait ends at the second; a count taken after the click could already include the new
        // toast and wait in vain.
        EXPECT_TRUE(spinUntil(
            [&] { return feedback->recorded(QStringLiteral("toast")).size() > before; }, 30000));
        const auto toasts = feedback->recorded(QStringLiteral("toast"));
        return toasts.isEmpty() ? QString() : toasts.last().title + ':' + toasts.last().text;
    }
    ToastKind lastToastKind() const {
        // Needs at least one recorded toast, so it is called after nextToast has waited for one.
        return feedback->recorded(QStringLiteral("toast")).last().toastKind;
    }
    qsizetype toasts() const { return feedback->recorded(QStringLiteral("toast")).size(); }

    QWidget window;
    std::shared_ptr<ForwardServiceLogic> forwards;
    std::shared_ptr<HostModel> host;
    std::shared_ptr<TermModel> tab;
    // Not owned here: it is a child of the window, which deletes it.
    TunnelWidget* dialog = nullptr;
};

TEST_F(TunnelDialog, OpensOnAHostWithoutRulesWithItsTextsAndTheLocalTip) {
    const QStringList texts = labelsOf(dialog);
    for (const QString& text :
         {QStringLiteral("端口转发"), QStringLiteral("已转发端口"), QStringLiteral("暂无转发配置"),
          QStringLiteral("添加端口转发"), QStringLiteral("本地地址"), QStringLiteral("端口"),
          QStringLiteral("→"), QStringLiteral("目标地址"), QStringLiteral("备注"),
          QStringLiteral("tips:"), QStringLiteral("1.可使用netstat -tuln命令查看端口监听情况"),
          QStringLiteral("2.如远程无法监听0.0.0.0请检查/etc/ssh/sshd_config配置，打开[GatewayPorts "
                         "yes]以及[AllowTcpForwarding yes]"),
          kLocalTip}) {
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    }
    // The list is searched by contains above, which one label would satisfy. The count makes sure
    // that both port fields have theirs.
    EXPECT_EQ(texts.count(QStringLiteral("端口")), 2);
    EXPECT_EQ(field(QStringLiteral("tunnelLocalAddress"))->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(field(QStringLiteral("tunnelLocalPort"))->text(), QStringLiteral("3307"));
    EXPECT_EQ(field(QStringLiteral("tunnelTargetAddress"))->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(field(QStringLiteral("tunnelTargetPort"))->text(), QStringLiteral("3306"));
    EXPECT_EQ(field(QStringLiteral("tunnelRemark"))->text(), QString());
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("tunnelLocal"))->isChecked());
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("tunnelRemote"))->isChecked());
    EXPECT_EQ(part<QPushButton>(QStringLiteral("tunnelAdd"))->text(), QStringLiteral("转发端口"));
    // The fixed height is what the later check that two cards fit without scrolling relies on.
    EXPECT_EQ(part<QScrollArea>(QStringLiteral("tunnelList"))->height(), 100);
}

TEST_F(TunnelDialog, TheTipFollowsTheToggleAndEveryKeystroke) {
    QPushButton* remote = part<QPushButton>(QStringLiteral("tunnelRemote"));
    click(remote);
    EXPECT_EQ(tip(), kRemoteTip);
    // The buttons act as a pair: a second click on the chosen one must neither release it nor turn
    // the tip back.
    click(remote);
    EXPECT_EQ(tip(), kRemoteTip) << "the selected button changes nothing";
    EXPECT_TRUE(remote->isChecked());
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("tunnelLocal"))->isChecked());

    QLineEdit* localPort = field(QStringLiteral("tunnelLocalPort"));
    // Emptied first, so that typed holds exactly what the field holds after each key.
    retype(localPort, QString());
    QString typed;
    // The tip has to show "4", "44", "44 " and "44 3" in turn. The space makes trimming visible,
    // both at the end and in the middle.
    for (const QChar key : QStringLiteral("44 3")) {
        QTest::keyClicks(localPort, QString(key));
        typed += key;
        EXPECT_EQ(tip(), QStringLiteral("将服务器端口: 3306 上的连接转发至本地的: ") + typed +
                             QStringLiteral(" 端口"));
    }
    // Switching the side keeps the typed text; only the sentence around it changes.
    click(part<QPushButton>(QStringLiteral("tunnelLocal")));
    EXPECT_EQ(tip(), QStringLiteral("将本地端口: 44 3 上的连接转发至服务器的: 3306 端口"))
        << "untrimmed, as typed";
    // The key is appended to 3306, giving 33069. The tip repeats whatever stands in the field.
    QTest::keyClicks(field(QStringLiteral("tunnelTargetPort")), QStringLiteral("9"));
    EXPECT_EQ(tip(), QStringLiteral("将本地端口: 44 3 上的连接转发至服务器的: 33069 端口"));
}

TEST_F(TunnelDialog, AddingStoresStartsAndListsTheRuleAndDeletingRemovesOnlyTheRecord) {
    // Adding really starts a listener on this machine, so the port has to be one that is free now
    // and not the default 3307.
    const quint16 first = freePort();
    retype(field(QStringLiteral("tunnelLocalPort")), QString::number(first));
    qsizetype before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    EXPECT_EQ(nextToast(before), QStringLiteral("提示:该隧道已启动"));
    EXPECT_EQ(lastToastKind(), ToastKind::Success);
    ASSERT_TRUE(spinUntil([&] { return stored().size() == 1; }));
    const std::shared_ptr<ForwardModel> rule = stored().first();
    // A random UUID in lower case without braces: the third group starts with 4 for its version,
    // the fourth with 8, 9, a or b for its variant.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(rule->uuid)
            .hasMatch())
        << rule->uuid.toStdString();
    // The id is taken from the stored rule because it is random; everything else is spelled out.
    // Comparing the whole JSON also covers fields no other check here names.
    const ForwardModel expected(rule->uuid, QString(), host->id, QStringLiteral("0"),
                                QStringLiteral("127.0.0.1"), QString::number(first),
                                QStringLiteral("127.0.0.1"), QStringLiteral("3306"), false);
    EXPECT_EQ(rule->toJson(), expected.toJson());
    QWidget* card = shownCard(rule->uuid);
    ASSERT_NE(card, nullptr);
    // A rule without a remark shows a placeholder for it, then its number and route, then its
    // state. The last text appears only because the start succeeded.
    EXPECT_EQ(labelsOf(card), (QStringList{QStringLiteral("暂无备注"),
                                           QStringLiteral("1: 本地的127.0.0.1:%1 → "
                                                          "转发至远程的127.0.0.1:3306")
                                               .arg(first),
                                           QStringLiteral("监听中")}));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("tunnelEmpty")), nullptr);
    QTcpServer taken;
    // A second listener on the same port must fail, which proves the rule is running and not
    // merely stored. The same probe is used for the deleted rule at the end.
    EXPECT_FALSE(taken.listen(QHostAddress::LocalHost, first)) << "the rule runs";

    // The fields keep their contents: a second rule with a remark differs in its port only.
    const quint16 second = freePort();
    retype(field(QStringLiteral("tunnelLocalPort")), QString::number(second));
    QTest::keyClicks(field(QStringLiteral("tunnelRemark")), QStringLiteral("db"));
    before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    EXPECT_EQ(nextToast(before), QStringLiteral("提示:[db]:该隧道已启动"));
    ASSERT_TRUE(spinUntil([&] { return stored().size() == 2; }));
    // Picks the rule that is not the first one by its id, so the check holds whichever order the
    // store returns.
    const std::shared_ptr<ForwardModel> named =
        stored().first()->uuid == rule->uuid ? stored().last() : stored().first();
    EXPECT_EQ(named->name, QStringLiteral("db"));
    QWidget* namedCard = shownCard(named->uuid);
    ASSERT_NE(namedCard, nullptr);
    // The list was drawn again: the first card is a new one.
    for (QWidget* shown : {shownCard(rule->uuid), namedCard}) {
        // The visible region shrinks when the scroll area clips a card. Equality with the full
        // rectangle means the card can be seen whole.
        EXPECT_EQ(shown->visibleRegion().boundingRect(), shown->rect()) << "the list fits both";
    }
    EXPECT_EQ(labelsOf(namedCard),
              (QStringList{QStringLiteral("db"),
                           QStringLiteral("%1: 本地的127.0.0.1:%2 → 转发至远程的127.0.0.1:3306")
                               .arg(positionOf(named->uuid))
                               .arg(second),
                           QStringLiteral("监听中")}));

    before = toasts();
    // The delete button carries the rule's id in its name, so the click cannot land on the other
    // card.
    click(part<QToolButton>(QStringLiteral("tunnelDelete:") + named->uuid));
    EXPECT_EQ(nextToast(before), QStringLiteral("提示:db将在该终端关闭后停止"));
    EXPECT_EQ(lastToastKind(), ToastKind::Warning);
    // The record and the card are awaited together, since the toast alone does not show that
    // either has gone.
    EXPECT_TRUE(spinUntil([&] {
        return stored().size() == 1 &&
               dialog->findChild<QWidget*>(QStringLiteral("tunnelCard:") + named->uuid) == nullptr;
    }));
    EXPECT_FALSE(taken.listen(QHostAddress::LocalHost, second)) << "a deleted rule keeps running";
}

TEST_F(TunnelDialog, ARemoteRuleIsStoredWithItsKind) {
    // This listener stands for the near end of the rule; its port goes into the local field, while
    // the free one goes into the target field for the server to listen on.
    QTcpServer here;
    ASSERT_TRUE(here.listen(QHostAddress::LocalHost, 0));
    const quint16 serverPort = freePort();
    click(part<QPushButton>(QStringLiteral("tunnelRemote")));
    retype(field(QStringLiteral("tunnelLocalPort")), QString::number(here.serverPort()));
    retype(field(QStringLiteral("tunnelTargetPort")), QString::number(serverPort));
    const qsizetype before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    EXPECT_EQ(nextToast(before), QStringLiteral("提示:该隧道已启动"));
    ASSERT_TRUE(spinUntil([&] { return stored().size() == 1; }));
    // The stored type is "1" for a remote rule, against "0" for the local one in the test above.
    EXPECT_EQ(stored().first()->type, QStringLiteral("1"));
    // The route is turned round on the card: the server's port comes first although it was typed
    // into the target field.
    EXPECT_TRUE(labelsOf(shownCard(stored().first()->uuid))
                    .contains(QStringLiteral("1: 远程的127.0.0.1:%1 → 转发至本地的127.0.0.1:%2")
                                  .arg(serverPort)
                                  .arg(here.serverPort())));
}

// Names one field to change, the text to put in it and the toast expected. The texts are UTF-8 and
// are converted where they are used.
struct RefusalCase {
    const char* name;
    const char* fieldName;
    const char* text;
    const char* toast;
};

// GoogleTest finds this by its name and argument type. Without it a failure would print the struct
// as raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.name;
}

class TunnelDialogRefusals : public TunnelDialog,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TunnelDialogRefusals, ShowAWarningAndStoreNothing) {
    const RefusalCase& refusal = GetParam();
    // Only one field is changed and the others keep their valid defaults, so the refusal can come
    // from this field alone.
    retype(field(QString::fromUtf8(refusal.fieldName)), QString::fromUtf8(refusal.text));
    const qsizetype before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    EXPECT_EQ(nextToast(before), QString::fromUtf8(refusal.toast));
    EXPECT_EQ(lastToastKind(), ToastKind::Warning);
    // Absence cannot be waited for, so pending work gets a chance to run before the store is
    // checked.
    settle();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("tunnelEmpty")), nullptr);
}

// Blanks count as an empty field and get the message for incomplete input. 0 and 65536 sit just
// outside the range from 1 to 65535, and "33a" is no whole number. The name of each case becomes
// part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Term, TunnelDialogRefusals,
    ::testing::Values(RefusalCase{"EmptyTargetAddress", "tunnelTargetAddress", "",
                                  "请补充完整内容:请补充完整内容"},
                      RefusalCase{"BlankLocalPort", "tunnelLocalPort", "   ",
                                  "请补充完整内容:请补充完整内容"},
                      RefusalCase{"LettersInTheLocalPort", "tunnelLocalPort", "33a",
                                  "端口无效:本地端口须为 1 到 65535 之间的整数"},
                      RefusalCase{"TargetPortTooLarge", "tunnelTargetPort", "65536",
                                  "端口无效:目标端口须为 1 到 65535 之间的整数"},
                      RefusalCase{"PortZero", "tunnelLocalPort", "0",
                                  "端口无效:本地端口须为 1 到 65535 之间的整数"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TunnelDialog, AStartThatFailsSaysWhyAndNeverSuccess) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    // The holder already listens on this port, so the rule is valid input and fails only when it
    // is started.
    retype(field(QStringLiteral("tunnelLocalPort")), QString::number(holder.serverPort()));
    QTest::keyClicks(field(QStringLiteral("tunnelRemark")), QStringLiteral("busy"));
    qsizetype before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    const QString bound = nextToast(before);
    // Only the beginning is compared, because the system's own reason follows the last colon.
    EXPECT_TRUE(
        bound.startsWith(QStringLiteral("隧道启动失败:[busy]:Cannot listen on 127.0.0.1:%1: ")
                             .arg(holder.serverPort())))
        << bound.toStdString();
    EXPECT_EQ(lastToastKind(), ToastKind::Error);

    // The server cannot listen where the test already does.
    click(part<QPushButton>(QStringLiteral("tunnelRemote")));
    // The remark and addresses stay as they were. The held port moves to the server's side and the
    // local field gets another one, so this failure is the server's refusal and not a local bind.
    retype(field(QStringLiteral("tunnelTargetPort")), QString::number(holder.serverPort()));
    retype(field(QStringLiteral("tunnelLocalPort")), QString::number(freePort()));
    before = toasts();
    click(part<QPushButton>(QStringLiteral("tunnelAdd")));
    EXPECT_EQ(nextToast(before),
              QStringLiteral("隧道启动失败:[busy]:Failed to forward remote port"));
    // Looks through the whole record and not just the last toast, so a success shown briefly
    // before the error is caught as well.
    for (const auto& toast : feedback->recorded(QStringLiteral("toast"))) {
        EXPECT_FALSE(toast.text.contains(QStringLiteral("该隧道已启动")));
    }

    // Both stay stored; each card says its rule does not listen, and why.
    ASSERT_TRUE(spinUntil([&] { return stored().size() == 2; }));
    for (const auto& rule : stored()) {
        // Tells the two rules apart by type, as the store's order is not assumed. The remote
        // reason is a complete text, while the local one is again only a beginning.
        const QString why = rule->type == ForwardModel::kRemoteForward
                                ? QStringLiteral("未监听：Failed to forward remote port")
                                : QStringLiteral("未监听：Cannot listen on 127.0.0.1:%1: ")
                                      .arg(holder.serverPort());
        QWidget* card = shownCard(rule->uuid);
        ASSERT_NE(card, nullptr);
        const auto* state = card->findChild<QLabel*>(QStringLiteral("tunnelState:") + rule->uuid);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->text().startsWith(why)) << state->text().toStdString();
    }
}

}  // namespace
