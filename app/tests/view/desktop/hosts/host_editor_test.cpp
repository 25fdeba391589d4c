// The host editor opened from the hosts page, driven with real clicks and keys offscreen:
// the record a save stores (read back from the box after a restart), the checks that refuse
// a save, the fill of a stored host, the encoding the terminal-settings tab shows and picks,
// keys and groups changed on the other tabs, and a controller that lives only as long as
// its dialog.

#include "host_editor_world.h"

#include "core/common/theme/custom_app_theme.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Works the editor through its own widgets and judges each save by what the host service or the
// reopened box then holds. A test opens the form for a new or a stored host, fills fields found by
// name, and saves or dismisses it. storedHosts restarts the program, so it comes last in a test;
// tests that loop over cases read the live service state instead. Such a loop must close the
// editor, and delete any host it saved, before the next round, because editor() finds whichever
// form is open and the host counts assume a clean start.
TEST_F(HostEditor, AnAddressAloneStoresTheDefaultsUnderANewUuidAndCloses) {
    openForNewHost();
    ASSERT_NE(editor(), nullptr);
    ASSERT_NE(InstanceRegistry::find<AddLogic>(), nullptr);
    // The spaces have to be trimmed. The trimmed address also becomes the name, as the name field
    // is left empty.
    type("addressField", "  10.1.2.3 ");
    click("saveButton");
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; })) << "a save closes the editor";
    EXPECT_EQ(InstanceRegistry::find<AddLogic>(), nullptr);

    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    const HostModel& host = *stored[0];
    // The pattern is that of a random UUID: the third group starts with the version digit 4, the
    // fourth with 8, 9, a or b.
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
    // The "absent" fallback makes a missing value fail, so remark and certificate id have to be
    // stored as empty text, while the password above may be either.
    EXPECT_EQ(host.remark.value_or("absent"), "");
    EXPECT_EQ(host.certificateId.value_or("absent"), "");
    // Order and last connection stay unset for a host saved from an untouched form.
    EXPECT_FALSE(host.order.has_value());
    EXPECT_FALSE(host.lastConnection.has_value());
    EXPECT_EQ(host.version, 1);
    EXPECT_EQ(host.syncStatus, 0);
}

TEST_F(HostEditor, PortTexts) {
    struct Case {
        QString port;
        std::optional<int64_t> stored;  // none: refused with the toast below, the editor stays
        QString toast = {};             // "title:text"
        ToastKind kind = ToastKind::Error;
    };
    const QString notInteger = QStringLiteral("参数校验异常:端口必须是整数");
    const QString outOfRange = QStringLiteral("端口无效:端口须为 1 到 65535 之间的整数");
    // An empty port gives the default 22. 1 and 65535 are the ends of the range, 0 and 65536 the
    // first values beyond them. A number too long for 64 bits counts as no integer and gives the
    // error toast, whereas one that can be read but lies outside the range gives the warning.
    const Case cases[] = {
        {"abc", std::nullopt, notInteger},
        {"99999999999999999999999", std::nullopt, notInteger},
        {"", 22},
        {"1", 1},
        {"65535", 65535},
        {"70000", std::nullopt, outOfRange, ToastKind::Warning},
        {"65536", std::nullopt, outOfRange, ToastKind::Warning},
        {"0", std::nullopt, outOfRange, ToastKind::Warning},
        {"-22", std::nullopt, outOfRange, ToastKind::Warning},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.port.toStdString());
        // Toasts pile up over the cases, so each refusal is measured against the count before it.
        const auto toastsBefore = feedback->recorded("toast").size();
        openForNewHost();
        ASSERT_NE(editor(), nullptr);
        type("addressField", "10.0.0.1");
        type("portField", each.port);
        click("saveButton");
        if (each.stored) {
            ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
            ASSERT_EQ(hosts->state().hosts.size(), 1);
            EXPECT_EQ(hosts->state().hosts.at(0)->port, *each.stored);
            // The next accepted case expects exactly one host and the next refused one none, so
            // this one is removed.
            runTask(hosts->deleteHost(hosts->state().hosts.at(0)->id));
        } else {
            settle();
            const QList<RecordedFeedback> toasts = feedback->recorded("toast");
            ASSERT_EQ(toasts.size(), toastsBefore + 1);
            EXPECT_EQ(toasts.last().title + ":" + toasts.last().text, each.toast);
            EXPECT_EQ(toasts.last().toastKind, each.kind);
            EXPECT_NE(editor(), nullptr) << "the form stays";
            // Keys add to what a field already holds, so this also shows that the port field of a
            // new host opens empty.
            EXPECT_EQ(field("portField")->text(), each.port);
            EXPECT_TRUE(hosts->state().hosts.isEmpty());
            // A refused form is still open. It is closed through its overlay without a save, so
            // that the next case does not find the old editor.
            ModalOverlay::enclosing(editor())->finish(ModalOverlay::kDismissed);
            ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
        }
    }
}

TEST_F(HostEditor, MissingAddressOrKeyIsRefusedAndNothingStored) {
    openForNewHost();
    // Spaces alone count as a missing address.
    type("addressField", "   ");
    click("saveButton");
    settle();
    type("addressField", "10.0.0.2");
    // Switching to the key login rebuilds the form on a later turn of the event loop, so the key
    // field is waited for before the password field can be expected gone.
    click("kindChip1");
    ASSERT_TRUE(eventually([&] {
        return editor()->findChild<QComboBox*>(QStringLiteral("certificateField")) != nullptr;
    }));
    EXPECT_EQ(editor()->findChild<QLineEdit*>(QStringLiteral("passwordField")), nullptr);
    // The address is now valid and no key exists to choose, so this save gets as far as the key
    // check.
    click("saveButton");
    settle();
    QStringList texts;
    for (const RecordedFeedback& toast : checkToasts()) {
        texts.append(toast.text);
    }
    // One text for each refused save, in the order of the clicks: the second save no longer
    // complains of the address.
    EXPECT_EQ(texts, (QStringList{"请输入IP地址", "请选择您的证书"}));
    EXPECT_NE(editor(), nullptr);
    EXPECT_TRUE(hosts->state().hosts.isEmpty());
}

TEST_F(HostEditor, APasswordIsStoredAsTypedAndADoubleClickStoresOneHost) {
    openForNewHost();
    type("addressField", "10.0.0.3");
    // Both texts carry outer spaces, but only the name is trimmed; in a password they may be
    // meant.
    type("passwordField", " pass word ");
    type("nameField", " web ");
    // The button is looked up once and clicked twice with no wait in between, so the second click
    // can arrive before the first save has closed the editor.
    QPushButton* save = field<QPushButton>("saveButton");
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->password.value_or(""), " pass word ");
    EXPECT_EQ(stored[0]->name, "web");
}

TEST_F(HostEditor, AStoredHostIsFilledAgainOnEachVisitAndItsUpdateKeepsWhatTheFormLacks) {
    storeGroup("g-gone", "gone", "FF2196F3");
    auto host = storeHost("h1", "db", "10.0.0.4", "g-gone");
    // The last connection and the encoding have no field on the basic tab, so the save has to
    // carry them over from the stored host.
    host->lastConnection = vesk::DateTime::fromMillisecondsSinceEpoch(1700000000000);
    host->encoding = "Big5";
    runTask(hosts->updateHost(host));
    // The group is deleted after the host was put in it, so the editor opens with that group gone
    // and has to show the default one.
    runTask(groups->deleteGroup("g-gone"));
    // Read after the updates of the setup, so the + 1 below counts the editor's save alone.
    const int64_t versionBefore = hosts->getHostById("h1")->version;

    showHostsPage();
    openHostEditor(hosts->getHostById("h1"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(field("addressField")->text(), "10.0.0.4");
    EXPECT_EQ(field("orderField")->text(), "0");
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "默认分组");
    type("nameField", "typed");
    // Leaving the basic tab and coming back counts as a new visit, which fills the form from the
    // stored host and drops the unsaved name.
    QTest::mouseClick(editor()->menuEntry(AddLogic::kTermTab), Qt::LeftButton);
    QTest::mouseClick(editor()->menuEntry(AddLogic::kBasicInfoTab), Qt::LeftButton);
    EXPECT_EQ(field("nameField")->text(), "db") << "the visit filled the stored name again";
    click("saveButton");
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));

    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->version, versionBefore + 1);
    EXPECT_EQ(stored[0]->groupId, "default");
    // The save stores the 0 that the order field showed, though nobody typed it.
    EXPECT_EQ(stored[0]->order, 0);
    EXPECT_EQ(stored[0]->encoding, "Big5");
    EXPECT_EQ(stored[0]->lastConnection, host->lastConnection);
}

TEST_F(HostEditor, AGroupPickedForAStoredHostSurvivesARoundTripThroughAnotherTab) {
    storeGroup("g-web", "网站", "FF2196F3");
    storeGroup("g-db", "数据库", "FF4CAF50");
    storeHost("h2", "db", "10.0.0.7", "g-web");
    showHostsPage();
    openHostEditor(hosts->getHostById("h2"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "网站");
    // The pick differs from the stored group, so a refill from the record on returning would show
    // "网站" again. Unlike a typed name, a picked group has to outlive the visit.
    choose("groupField", "数据库");
    // Each of the other tabs is visited and left in turn, as any one of them could lose the pick.
    for (const int tab : {AddLogic::kTermTab, AddLogic::kGroupsTab, AddLogic::kCertificateTab}) {
        showTab(tab);
        showTab(AddLogic::kBasicInfoTab);
        EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "数据库") << tab;
    }
    saveAndWait();
    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->groupId, "g-db");
}

TEST_F(HostEditor, AClickOutsideClosesWithoutSavingAndTheNextOpeningIsFresh) {
    openForNewHost();
    type("addressField", "10.0.0.5");
    // The changed login kind gives the next opening something to have forgotten besides the
    // address.
    click("kindChip2");
    settle();
    QTest::mouseClick(ModalOverlay::enclosing(editor()), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    // The controller holds the form's state, so its end along with the dialog is what makes the
    // next opening start from the defaults.
    EXPECT_EQ(InstanceRegistry::find<AddLogic>(), nullptr);
    EXPECT_TRUE(hosts->state().hosts.isEmpty());

    openForNewHost();
    EXPECT_EQ(field("addressField")->text(), "");
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "默认分组");
    EXPECT_TRUE(field<QPushButton>("kindChip0")->isChecked());
    EXPECT_EQ(InstanceRegistry::find<AddLogic>()->state->encoding.get(), "utf-8");
}

// Keys typed right after the editor opens, without a click, fill the name: for a new host
// and for a stored one, whose name they follow.
TEST_F(HostEditor, KeysTypedAsTheEditorOpensFillTheName) {
    // The host exists from the start, so the new-host round also shows that its name does not leak
    // into an empty form.
    storeHost("h-typed", "web", "10.0.0.9", "default");
    showHostsPage();
    for (const bool stored : {false, true}) {
        if (stored) {
            openHostEditor(hosts->getHostById("h-typed"));
        } else {
            openForNewHost();
        }
        ASSERT_NE(editor(), nullptr);
        settle();
        // The keys go to whatever widget has the focus. Looking up the name field and typing into
        // it would hide a wrong initial focus.
        QWidget* keyboard = editor()->window()->focusWidget();
        ASSERT_NE(keyboard, nullptr);
        // End puts the cursor behind a stored name and drops a selection, so "web" becomes
        // "web-typed" and is not overwritten.
        QTest::keyClick(keyboard, Qt::Key_End);
        QTest::keyClicks(keyboard, "-typed");
        EXPECT_EQ(field("nameField")->text(), stored ? "web-typed" : "-typed");
        // Closed without a save, so the stored host is still "web" for the round that follows.
        QTest::mouseClick(ModalOverlay::enclosing(editor()), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    }
}

// The terminal-settings tab shows what a save would store, a pick survives a round trip
// through the basic tab, and a stored name outside the list is offered as one more entry.
TEST_F(HostEditor, TheTerminalTabShowsAndPicksTheEncodingASaveStores) {
    struct Case {
        std::optional<QString> stored;  // none: a new host
        std::optional<QString> pick;
        QString expected;
    };
    // The cases pair a new host, a listed name and an unlisted one with a pick or none. Without a
    // pick the stored name has to come through unchanged, even EUC-JP, which the list lacks.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "utf-8"}, {std::nullopt, "KOI8-R", "KOI8-R"},
        {"Big5", std::nullopt, "Big5"},        {"Big5", "KOI8-R", "KOI8-R"},
        {"EUC-JP", std::nullopt, "EUC-JP"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(
            (each.stored.value_or("new") + " / " + each.pick.value_or("no pick")).toStdString());
        if (each.stored) {
            auto host = storeHost("h-enc", "enc", "10.0.0.9", "default");
            // storeHost takes no encoding, so it is set on the record and stored by a second
            // write.
            host->encoding = *each.stored;
            runTask(hosts->updateHost(host));
            showHostsPage();
            openHostEditor(hosts->getHostById("h-enc"));
        } else {
            openForNewHost();
            // A new host needs an address, or the save at the end of the round would be refused.
            type("addressField", "10.0.0.8");
        }
        showTab(AddLogic::kTermTab);
        QComboBox* encoding = field<QComboBox>("encodingField");
        EXPECT_EQ(encoding->currentText(), each.stored.value_or("utf-8"));
        EXPECT_EQ(encoding->itemText(0), "utf-8");
        // The list has 28 names, and the unlisted EUC-JP adds a 29th. A new host has no stored
        // name, which compares unequal to the text and so expects 28.
        EXPECT_EQ(encoding->count(), each.stored == "EUC-JP" ? 29 : 28);
        if (each.pick) {
            choose("encodingField", *each.pick);
            showTab(AddLogic::kBasicInfoTab);
            showTab(AddLogic::kTermTab);
            // The field is looked up again, since the pointer taken above may belong to a form
            // that the tab change replaced.
            EXPECT_EQ(field<QComboBox>("encodingField")->currentText(), *each.pick);
        }
        showTab(AddLogic::kBasicInfoTab);
        saveAndWait();
        ASSERT_EQ(hosts->state().hosts.size(), 1);
        EXPECT_EQ(hosts->state().hosts.at(0)->encoding, each.expected);
        // The count above expects one host in each round, and "h-enc" is stored again under the
        // same id.
        runTask(hosts->deleteHost(hosts->state().hosts.at(0)->id));
    }
}

// A key deleted on the keys tab leaves its host naming it: the drop-down shows none and a
// save keeps the id; a group added on the groups tab is offered at once.
TEST_F(HostEditor, TheBasicTabFollowsKeysAndGroupsOfTheOtherTabs) {
    addCertificate("k-gone", "text", std::nullopt);
    auto host = storeHost("h-key", "key", "10.0.0.6", "default");
    host->connectionType = LoginKind::PrivateKey;
    host->certificateId = "k-gone";
    runTask(hosts->updateHost(host));
    // The key goes last, after the host was stored naming it; the id in the host then points to
    // nothing.
    runTask(certificates->deleteCertificate("k-gone"));
    showHostsPage();
    openHostEditor(hosts->getHostById("h-key"));
    // No entry is chosen and there is none to choose, yet the id has to stay in the record.
    EXPECT_EQ(field<QComboBox>("certificateField")->currentIndex(), -1);
    EXPECT_EQ(field<QComboBox>("certificateField")->count(), 0);

    // Added through the service while the form is open, so the drop-down has to follow the change
    // without a new visit. The new group is expected at index 1, right behind the default one.
    storeGroup("g-new", "新组", "FF2196F3");
    ASSERT_TRUE(eventually([&] {
        // Looked up on each poll and allowed to be null, because the form may be rebuilt between
        // two turns.
        auto* group = editor()->findChild<QComboBox*>(QStringLiteral("groupField"));
        return group != nullptr && group->findText("新组") == 1;
    }));
    // No key is chosen here either, but the save passes: the stored id counts, whereas a new host
    // without a key is refused.
    saveAndWait();
    const auto stored = storedHosts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->certificateId, "k-gone");
    EXPECT_EQ(stored[0]->connectionType, LoginKind::PrivateKey);
}

// Pixels of a grab: only the selected chip and the selected menu entry are filled; the
// others lie on the editor's own surface.
TEST_F(HostEditor, OnlyTheSelectedChipAndMenuEntryAreFilled) {
    openForNewHost();
    settle();
    // One grab serves all the samples, so the colours compared come from the same moment.
    const QImage shot = editor()->grab().toImage();
    // Widget positions are in logical pixels and the image in device pixels: at a ratio of 2, the
    // point (10, 20) is read at (20, 40).
    const auto pixelIn = [&](QWidget* widget, const QPoint& at) {
        const QPoint inEditor = widget->mapTo(editor(), at);
        const qreal ratio = shot.devicePixelRatio();
        return shot.pixelColor(QPoint(int(inEditor.x() * ratio), int(inEditor.y() * ratio)));
    };
    // Five pixels in from the left edge at half height, a point that a filled chip or entry
    // covers.
    const auto insideLeftEdge = [&](QWidget* widget) {
        return pixelIn(widget, QPoint(5, widget->height() / 2));
    };
    QWidget* menu = editor()->menuEntry(AddLogic::kTermTab);
    // The sample lies four pixels to the left of the entry, outside it, and gives the bare surface
    // the others are compared with.
    const QColor surface = pixelIn(menu, QPoint(-4, menu->height() / 2));
    EXPECT_EQ(insideLeftEdge(menu), surface) << "an entry not selected";
    EXPECT_EQ(insideLeftEdge(field<QPushButton>("kindChip1")), surface) << "a chip not selected";
    EXPECT_EQ(insideLeftEdge(field<QPushButton>("kindChip0")), currentAppTheme().primaryColor);
    // The fill of the selected entry is compared only under a dark theme; the chip above is
    // checked under any.
    if (currentAppTheme().brightness == Brightness::Dark) {
        EXPECT_NE(insideLeftEdge(editor()->menuEntry(AddLogic::kBasicInfoTab)), surface);
    }
}

}  // namespace
