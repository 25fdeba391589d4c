// The host editor opened from the hosts page, driven with real clicks and keys offscreen:
// the record a save stores (read back from the box after a restart), the checks that refuse
// a save, the fill of a stored host, and a controller that lives only as long as its dialog.

#include "hosts_world.h"

#include "core/hosts/add_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "view/common/modal_overlay.h"
#include "view/desktop/hosts/editor/add_page.h"
#include "view/desktop/hosts/host_editor_road.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Drives the editor as a user would and reads back what a save left behind. Widgets are looked up
// by object name at each call because switching the kind or the tab can rebuild the form; a
// pointer kept across such a switch may no longer belong to it.
class HostEditor : public HostsWorld {
public:
    // Clicks "添加主机" on the page and gives the editor that opened.
    AddPage* openForNewHost() {
        QTest::mouseClick(showHostsPage()->addButton(), Qt::LeftButton);
        return editor();
    }
    // Null when no editor is open. Tests poll for that null to learn that the dialog has closed.
    AddPage* editor() const { return index->findChild<AddPage*>(); }

    // Needs an open editor. A wrong name or widget type records a failure and gives null, but does
    // not end the test.
    template <class T = QLineEdit>
    T* field(const char* name) const {
        T* found = editor()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Nothing is cleared first, so the keys join whatever text the field already holds.
    void type(const char* name, const QString& text) {
        QLineEdit* edit = field(name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // A rebuilt form's widgets show on the next turn of the event loop.
    void click(const char* name) {
        QPushButton* button = field<QPushButton>(name);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(eventually([&] { return button->isVisible(); })) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The toasts of refused saves (a run without a keyring adds a toast of its own).
    QList<RecordedFeedback> checkToasts() const {
        QList<RecordedFeedback> found;
        for (const RecordedFeedback& toast : feedback->recorded("toast")) {
            if (toast.title == "参数校验异常") {
                found.append(toast);
            }
        }
        return found;
    }

    // The stored hosts as a new start of the program reads them from the box.
    QList<std::shared_ptr<HostModel>> storedHosts() {
        settle();
        restart();
        // The restarted service counts as ready once it holds a host, so this suits only tests
        // that expect one. Tests of refused saves look at hosts->state() instead.
        auto reopened = start<HostServiceLogic>(
            [](HostServiceLogic& service) { return !service.state().hosts.isEmpty(); });
        return reopened->fetchHostByGroupIdAndKeyword("", "");
    }
};

TEST_F(HostEditor, AnAddressAloneStoresTheDefaultsUnderANewUuidAndCloses) {
    openForNewHost();
    ASSERT_NE(editor(), nullptr);
    ASSERT_NE(InstanceRegistry::find<AddLogic>(), nullptr);
    type("addressField", "  10.1.2.3 ");
    click("saveButton");
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; })) << "a save closes the editor";
    EXPECT_EQ(InstanceRegistry::find<AddLogic>(), nullptr);

    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    const HostModel& host = *stored[0];
    // Matches a lower-case version 4 UUID: the third group starts with 4, and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(
        QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
            .match(host.id)
            .hasMatch())
        << host.id.toStdString();
    EXPECT_EQ(host.ipAddress, "10.1.2.3");
    EXPECT_EQ(host.port, 22);
    EXPECT_EQ(host.username, "root");
    EXPECT_EQ(host.name, "10.1.2.3");
    EXPECT_EQ(host.groupId, "default");
    EXPECT_EQ(host.connectionType, LoginKind::Password);
    EXPECT_EQ(host.encoding, "utf-8");
    EXPECT_EQ(host.password.value_or(""), "") << "empty, whether stored as empty or as none";
    // The fallback "absent" tells an empty text from a missing one: a remark stored as none would
    // fail here, while the password check above accepts both.
    EXPECT_EQ(host.remark.value_or("absent"), "");
    EXPECT_EQ(host.certificateId.value_or("absent"), "");
    EXPECT_FALSE(host.order.has_value());
    EXPECT_FALSE(host.lastConnection.has_value());
    EXPECT_EQ(host.version, 1);
    EXPECT_EQ(host.syncStatus, 0);
}

// Text that is no number, or has too many digits for 64 bits, is refused. An empty field falls
// back to 22, and 70000 is stored as typed.
TEST_F(HostEditor, PortTexts) {
    struct Case {
        QString port;
        std::optional<int64_t> stored;  // none: refused with a toast, the editor stays
    };
    const Case cases[] = {
        {"abc", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", 22},
        {"70000", 70000},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.port.toStdString());
        // Toasts pile up over the cases of this loop, so a refusal is measured as one more than
        // before, not as a total.
        const auto toastsBefore = checkToasts().size();
        openForNewHost();
        ASSERT_NE(editor(), nullptr);
        type("addressField", "10.0.0.1");
        type("portField", each.port);
        click("saveButton");
        if (each.stored) {
            ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
            ASSERT_EQ(hosts->state().hosts.size(), 1);
            EXPECT_EQ(hosts->state().hosts.at(0)->port, *each.stored);
            // Removes the host again, because the next case expects a list that holds either its
            // own host alone or nothing.
            runTask(hosts->deleteHost(hosts->state().hosts.at(0)->id));
        } else {
            // A refused save closes nothing that could be waited for, so pending work gets its
            // turn before the toasts are counted.
            settle();
            ASSERT_EQ(checkToasts().size(), toastsBefore + 1);
            EXPECT_EQ(checkToasts().last().toastKind, ToastKind::Error);
            EXPECT_NE(editor(), nullptr) << "the form stays";
            EXPECT_EQ(field("portField")->text(), each.port);
            EXPECT_TRUE(hosts->state().hosts.isEmpty());
            // The refused form is still open and has to be gone before the next case opens its
            // own; otherwise editor() could find the old one.
            ModalOverlay::enclosing(editor())->finish(ModalOverlay::kDismissed);
            ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
        }
    }
}

// Two saves of one form are refused in turn, first for an address of blanks only, then for a key
// login without a chosen certificate.
TEST_F(HostEditor, MissingAddressOrKeyIsRefusedAndNothingStored) {
    openForNewHost();
    type("addressField", "   ");
    click("saveButton");
    settle();
    // The keys land after the three blanks already there. The address now passes, so the second
    // refusal is about the certificate alone.
    type("addressField", "10.0.0.2");
    click("kindChip1");
    ASSERT_TRUE(eventually([&] {
        return editor()->findChild<QComboBox*>(QStringLiteral("certificateField")) != nullptr;
    }));
    // findChild finds hidden widgets too, so null means the password field was removed from the
    // form, not just hidden.
    EXPECT_EQ(editor()->findChild<QLineEdit*>(QStringLiteral("passwordField")), nullptr);
    click("saveButton");
    settle();
    QStringList texts;
    for (const RecordedFeedback& toast : checkToasts()) {
        texts.append(toast.text);
    }
    // Comparing the whole list checks the order as well, and that each refused save raised exactly
    // one such toast.
    EXPECT_EQ(texts, (QStringList{"请输入IP地址", "请选择您的证书"}));
    EXPECT_NE(editor(), nullptr);
    EXPECT_TRUE(hosts->state().hosts.isEmpty());
}

// Blanks are part of a password and stay, while the name is trimmed from " web " to "web".
TEST_F(HostEditor, APasswordIsStoredAsTypedAndADoubleClickStoresOneHost) {
    openForNewHost();
    type("addressField", "10.0.0.3");
    type("passwordField", " pass word ");
    type("nameField", " web ");
    // Both clicks go to one pointer with no wait between them, so the second comes before the test
    // has seen the editor close. The click() helper would look the button up again and wait for
    // it.
    QPushButton* save = field<QPushButton>("saveButton");
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->password.value_or(""), " pass word ");
    EXPECT_EQ(stored[0]->name, "web");
}

// The edited host points to a deleted group and carries an encoding and a last connection that
// this test never touches in the form. The save has to move the host to the default group and keep
// the other two.
TEST_F(HostEditor, AStoredHostIsFilledAgainOnEachVisitAndItsUpdateKeepsWhatTheFormLacks) {
    storeGroup("g-gone", "gone", "FF2196F3");
    auto host = storeHost("h1", "db", "10.0.0.4", "g-gone");
    host->lastConnection = vesk::DateTime::fromMillisecondsSinceEpoch(1700000000000);
    host->encoding = "Big5";
    runTask(hosts->updateHost(host));
    runTask(groups->deleteGroup("g-gone"));
    // Read after the setup's own update, so that the +1 checked below counts only the save made in
    // the editor.
    const int64_t versionBefore = hosts->getHostById("h1")->version;

    showHostsPage();
    openHostEditor(hosts->getHostById("h1"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(field("addressField")->text(), "10.0.0.4");
    EXPECT_EQ(field("orderField")->text(), "0");
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "默认分组");
    type("nameField", "typed");
    // Leaving the basic tab and coming back fills the form from the stored host again, which drops
    // the unsaved "typed".
    QTest::mouseClick(editor()->menuEntry(AddLogic::kTermTab), Qt::LeftButton);
    QTest::mouseClick(editor()->menuEntry(AddLogic::kBasicInfoTab), Qt::LeftButton);
    EXPECT_EQ(field("nameField")->text(), "db") << "the visit filled the stored name again";
    click("saveButton");
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));

    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->version, versionBefore + 1);
    EXPECT_EQ(stored[0]->groupId, "default");
    // The form showed 0 as the order, and the save stores that 0.
    EXPECT_EQ(stored[0]->order, 0);
    EXPECT_EQ(stored[0]->encoding, "Big5");
    EXPECT_EQ(stored[0]->lastConnection, host->lastConnection);
}

// Dismissing drops the typed address and the chosen kind together with the controller, so the
// second opening shows the defaults again, with the first kind checked.
TEST_F(HostEditor, AClickOutsideClosesWithoutSavingAndTheNextOpeningIsFresh) {
    openForNewHost();
    type("addressField", "10.0.0.5");
    click("kindChip2");
    settle();
    // The point is in the overlay's own coordinates, close to its top left corner and so outside
    // the editor. The click goes to the overlay itself.
    QTest::mouseClick(ModalOverlay::enclosing(editor()), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    EXPECT_EQ(InstanceRegistry::find<AddLogic>(), nullptr);
    EXPECT_TRUE(hosts->state().hosts.isEmpty());

    openForNewHost();
    EXPECT_EQ(field("addressField")->text(), "");
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "默认分组");
    EXPECT_TRUE(field<QPushButton>("kindChip0")->isChecked());
    EXPECT_EQ(InstanceRegistry::find<AddLogic>()->state->encoding.get(), "utf-8");
}

}  // namespace
