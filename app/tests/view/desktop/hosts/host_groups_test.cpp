// The editor's groups tab with real clicks and keys offscreen: what an add or an edit
// stores (read back from the box), the current colour that one visit carries from dialog to
// dialog, the circles of the list as pixels of a grab, a delete that asks nothing, and which
// of these changes reach the cloud backup (the local server's log).

#include "host_editor_world.h"

#include "core/http/http_service.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/form/color_picker.h"
#include "view/desktop/hosts/editor/groups_content.h"

#include <QImage>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class HostGroups : public HostEditor {
public:
    GroupsContent* openGroupsTab() {
        openForNewHost();
        showTab(AddLogic::kGroupsTab);
        return editor()->findChild<GroupsContent*>();
    }
    ColorPicker* picker() const { return dialog()->findChild<ColorPicker*>(); }
    // The rows of the list, top to bottom.
    QList<QWidget*> rows() const {
        QList<QWidget*> found;
        for (QWidget* row : editor()->findChildren<QWidget*>(QStringLiteral("groupRow"))) {
            found.append(row);
        }
        std::sort(found.begin(), found.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }
    QWidget* rowOf(const QString& id) const {
        for (QWidget* row : rows()) {
            if (row->property("recordId").toString() == id) {
                return row;
            }
        }
        return nullptr;
    }
    void clickInRow(const QString& id, const char* button) {
        QWidget* row = rowOf(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        click<QToolButton>(button, row);
    }
    // Confirms or cancels the open dialog and waits for it to go.
    void finishDialog(const char* button) {
        click(button, dialog());
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }));
    }
    // The colour drawn at the centre of a row's circle, and the surface just left of it.
    std::pair<QColor, QColor> dotAndSurface(const QString& id) {
        settle();
        QWidget* dot = rowOf(id)->findChild<QWidget*>(QStringLiteral("groupDot"));
        const QImage shot = editor()->grab().toImage();
        const auto at = [&](const QPoint& point) {
            const QPoint inEditor = dot->mapTo(editor(), point);
            const qreal ratio = shot.devicePixelRatio();
            return shot.pixelColor(QPoint(int(inEditor.x() * ratio), int(inEditor.y() * ratio)));
        };
        return {at(dot->rect().center()), at(QPoint(-3, dot->height() / 2))};
    }
    std::shared_ptr<GroupModel> storedGroup(const QString& id) {
        settle();
        restart();
        auto reopened = start<GroupServiceLogic>(
            [](GroupServiceLogic& service) { return !service.state().groups.isEmpty(); });
        return reopened->getGroupById(id);
    }
};

MATCHER_P2(NearColour, expected, tolerance, "") {
    return std::abs(arg.red() - expected.red()) <= tolerance &&
           std::abs(arg.green() - expected.green()) <= tolerance &&
           std::abs(arg.blue() - expected.blue()) <= tolerance;
}

TEST_F(HostGroups, AFreshVisitAddsInBlueAndATypedColourIsStoredAndDrawnTranslucent) {
    GroupsContent* tab = openGroupsTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->currentColor().rgba(), 0xFF2196F3u);
    click<QToolButton>("addGroupButton");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(field("colorHexField", dialog())->text(), "FF2196F3");
    testing::internal::CaptureStdout();
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return groups->state().groups.size() == 1; }));
    EXPECT_TRUE(testing::internal::GetCapturedStdout().find("   FF2196F3\n") != std::string::npos)
        << "the diagnostic line: the empty name, three blanks and the colour";
    const auto blue = groups->state().groups.at(0);
    EXPECT_EQ(blue->name, "");
    EXPECT_EQ(blue->color, "FF2196F3");
    EXPECT_EQ(blue->version, 1);
    EXPECT_EQ(blue->hostNum, 0);

    click<QToolButton>("addGroupButton");
    type("groupNameField", "web", dialog());
    QLineEdit* hex = field("colorHexField", dialog());
    hex->selectAll();
    type("colorHexField", "8012abef", dialog());
    EXPECT_EQ(picker()->color(), QColor(0x12, 0xAB, 0xEF, 0x80));
    EXPECT_EQ(tab->currentColor(), QColor(0x12, 0xAB, 0xEF, 0x80)) << "each pick sets it";
    finishDialog("dialogConfirm");
    ASSERT_TRUE(
        eventually([&] { return groups->state().groups.size() == 2 && rows().size() == 2; }));
    QString webId;
    for (const auto& group : groups->state().groups.get()) {
        if (group->name == "web") {
            webId = group->id;
        }
    }
    ASSERT_FALSE(webId.isEmpty());
    // Alpha 0x80 of 0xFF: the colour at 50.2 % over the surface.
    const auto [translucent, surface] = dotAndSurface(webId);
    const auto blend = [&](int colour, int under) {
        return int(std::lround(colour * 128.0 / 255 + under * 127.0 / 255));
    };
    EXPECT_THAT(translucent,
                NearColour(QColor(blend(0x12, surface.red()), blend(0xAB, surface.green()),
                                  blend(0xEF, surface.blue())),
                           2));
    EXPECT_NE(translucent, QColor(0x12, 0xAB, 0xEF));
    EXPECT_THAT(dotAndSurface(blue->id).first, NearColour(QColor(0x21, 0x96, 0xF3), 1));
    EXPECT_EQ(storedGroup(webId)->color, "8012ABEF");
}

TEST_F(HostGroups, AnEditRaisesTheVersionAndItsColourStartsTheNextAddOfTheVisit) {
    storeGroup("g1", "db", "FF4CAF50");
    openGroupsTab();
    ASSERT_EQ(rows().size(), 1);
    clickInRow("g1", "editRecord");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(editor()->findChild<QLineEdit*>(QStringLiteral("colorHexField")), nullptr)
        << "the edit dialog has no hexadecimal field";
    EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("colorHexField")), nullptr);
    EXPECT_EQ(picker()->color(), QColor(0x4C, 0xAF, 0x50));
    finishDialog("dialogCancel");
    EXPECT_EQ(groups->getGroupById("g1")->version, 1);

    click<QToolButton>("addGroupButton");
    EXPECT_EQ(field("colorHexField", dialog())->text(), "FF4CAF50")
        << "the add starts at the colour opened for editing";
    finishDialog("dialogCancel");
    EXPECT_EQ(groups->state().groups.size(), 1) << "a cancelled add stores nothing";

    clickInRow("g1", "editRecord");
    QLineEdit* name = field("groupNameField", dialog());
    EXPECT_EQ(name->text(), "db");
    name->selectAll();
    type("groupNameField", "数据库", dialog());
    // The far left of the alpha track: transparent, the colour kept.
    QTest::mouseClick(picker()->alphaSlider(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 9));
    EXPECT_EQ(picker()->color().rgba(), 0x004CAF50u);
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually(
        [&] { return rowOf("g1") != nullptr && groups->getGroupById("g1")->name == "数据库"; }));
    const auto stored = storedGroup("g1");
    EXPECT_EQ(stored->name, "数据库");
    EXPECT_EQ(stored->color, "004CAF50");
    EXPECT_EQ(stored->version, 2);
}

// A colour that does not read as eight digits draws grey and survives an edit of the name;
// a row's delete removes the group at once, and its hosts show "默认分组".
TEST_F(HostGroups, AnUnreadableColourIsGreyAndKeptAndADeleteAsksNothing) {
    storeGroup("g-odd", "odd", "2196F3");
    storeHost("h1", "web", "10.0.0.1", "g-odd");
    openGroupsTab();
    ASSERT_NE(rowOf("g-odd"), nullptr);
    EXPECT_THAT(dotAndSurface("g-odd").first, NearColour(QColor(0x9E, 0x9E, 0x9E), 1));
    clickInRow("g-odd", "editRecord");
    type("groupNameField", "!", dialog());
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return groups->getGroupById("g-odd")->name == "odd!"; }));
    EXPECT_EQ(groups->getGroupById("g-odd")->color, "2196F3");

    clickInRow("g-odd", "deleteRecord");
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(eventually([&] { return groups->state().groups.isEmpty() && rows().isEmpty(); }));
    EXPECT_EQ(hosts->getHostById("h1")->groupId, "g-odd") << "its hosts keep the id";
    ModalOverlay::enclosing(editor())->finish(ModalOverlay::kDismissed);
    ASSERT_TRUE(eventually([&] { return editor() == nullptr; }));
    openHostEditor(hosts->getHostById("h1"));
    EXPECT_EQ(field<QComboBox>("groupField")->currentText(), "默认分组");
}

// Signed in with sync on every change: adding and editing a group or a key upload the
// backup, deleting does not.
TEST_F(HostGroups, AddsAndEditsOfGroupsAndKeysUploadAndDeletesDoNot) {
    server.on("POST", "/synV2", testing_support::HttpReply::json(R"({"success":true})"));
    server.on("GET", "/user",
              testing_support::HttpReply::json(
                  R"({"success":true,"data":{"id":"u1","name":"li","token":"tok","status":1}})"));
    auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    httpService();
    waitUntil([&] { return !configs->state().configs.isEmpty(); });
    auto user = std::make_shared<UserModel>(1);
    user->id = "u1";
    user->token = "tok";
    runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    runTask(configs->updateConfig("syn_pwd", "pw"));
    runTask(configs->updateConfig("sync_time", 2));
    runTask(configs->updateConfig("open_sync", true));
    const auto uploads = [&] { return server.requests("POST", "/synV2").size(); };
    const auto expectUploads = [&](size_t count, const char* after) {
        ASSERT_TRUE(eventually([&] { return uploads() >= count; })) << after;
        settle();
        EXPECT_EQ(uploads(), count) << after;
    };

    openGroupsTab();
    click<QToolButton>("addGroupButton");
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return rows().size() == 1; }));
    expectUploads(1, "adding a group");
    const QString id = rows().first()->property("recordId").toString();
    clickInRow(id, "editRecord");
    finishDialog("dialogConfirm");
    expectUploads(2, "editing a group");
    clickInRow(id, "deleteRecord");
    ASSERT_TRUE(eventually([&] { return rows().isEmpty(); }));
    expectUploads(2, "deleting a group");

    showTab(AddLogic::kCertificateTab);
    click<QToolButton>("addKeyButton");
    type("keyTextField", "key text", dialog());
    finishDialog("dialogConfirm");
    expectUploads(3, "adding a key");
    ASSERT_TRUE(eventually(
        [&] { return editor()->findChild<QWidget*>(QStringLiteral("keyRow")) != nullptr; }));
    click<QToolButton>("editRecord", editor()->findChild<QWidget*>(QStringLiteral("keyRow")));
    finishDialog("dialogConfirm");
    expectUploads(4, "editing a key");
    click<QToolButton>("deleteRecord", editor()->findChild<QWidget*>(QStringLiteral("keyRow")));
    ASSERT_TRUE(eventually([&] { return certificates->state().certificates.isEmpty(); }));
    expectUploads(4, "deleting a key");
}

}  // namespace
