#pragma once
// The host editor opened from the hosts page, with helpers that find its fields by name,
// type into them and click them as a user would, and read the stored records back as a new
// start of the program finds them.

#include "hosts_world.h"

#include "core/hosts/add_logic.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/hosts/editor/add_page.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/host_editor_road.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

template <class World>
class HostEditorOf : public HostsWorldOf<World> {
public:
    // Clicks "添加主机" on the page and gives the editor that opened.
    AddPage* openForNewHost() {
        QTest::mouseClick(this->showHostsPage()->addButton(), Qt::LeftButton);
        return editor();
    }
    AddPage* editor() const { return this->index->template findChild<AddPage*>(); }
    // The dialog of the groups or keys tab that is open, or null.
    EditorDialog* dialog() const { return this->index->template findChild<EditorDialog*>(); }

    void showTab(int tab) { QTest::mouseClick(editor()->menuEntry(tab), Qt::LeftButton); }

    template <class T = QLineEdit>
    T* field(const char* name, QWidget* within = nullptr) const {
        T* found = (within ? within : static_cast<QWidget*>(editor()))
                       ->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Keys for Latin text; other text arrives as an input method commits it.
    void type(const char* name, const QString& text, QWidget* within = nullptr) {
        QWidget* edit = field<QWidget>(name, within);
        edit->setFocus();
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QTest::keyClicks(edit, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
    // A form rebuilt on a later turn of the event loop replaces its widgets, and shows the new
    // ones on the turn after: the button is looked up again on each turn, never kept across one.
    template <class Button = QPushButton>
    void click(const char* name, QWidget* within = nullptr) {
        Button* button = nullptr;
        ASSERT_TRUE(eventually([&] {
            button = (within ? within : static_cast<QWidget*>(editor()))
                         ->template findChild<Button*>(QString::fromLatin1(name));
            return button != nullptr && button->isVisible();
        })) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Chooses the entry of a drop-down by its text, with the keys of its open list.
    void choose(const char* name, const QString& text) {
        QComboBox* box = field<QComboBox>(name);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setFocus();
        box->showPopup();
        QPointer<QAbstractItemView> list = box->view();
        ASSERT_TRUE(eventually([&] { return list->isVisible(); }));
        list->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
        // The choice may rebuild the form, and the list goes with its drop-down.
        ASSERT_TRUE(eventually([&] { return list == nullptr || !list->isVisible(); }));
    }
    // Saves with "保存" or "保存并连接" and waits for the editor to close.
    void saveAndWait(const char* button = "saveButton") {
        click(button);
        ASSERT_TRUE(eventually([&] { return editor() == nullptr; })) << "a save closes the editor";
        EXPECT_EQ(InstanceRegistry::find<AddLogic>(), nullptr);
    }

    // The toasts of refused saves (a run without a keyring adds a toast of its own).
    QList<RecordedFeedback> checkToasts() const {
        QList<RecordedFeedback> found;
        for (const RecordedFeedback& toast : this->feedback->recorded("toast")) {
            if (toast.title == "参数校验异常") {
                found.append(toast);
            }
        }
        return found;
    }

    // The stored hosts as a new start of the program reads them from the box.
    QList<std::shared_ptr<HostModel>> storedHosts() {
        this->settle();
        this->restart();
        auto reopened = this->template start<HostServiceLogic>(
            [](HostServiceLogic& service) { return !service.state().hosts.isEmpty(); });
        return reopened->fetchHostByGroupIdAndKeyword("", "");
    }
};

using HostEditor = HostEditorOf<TermWorld>;
using LiveHostEditor = HostEditorOf<SshdTermWorld>;
