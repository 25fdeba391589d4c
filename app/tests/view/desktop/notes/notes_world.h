#pragma once
// The notes page in a window under the offscreen platform, over the record services' test
// world: boxes in the test's private folder, read back from disk after a restart. Driven
// with real mouse and key events; feedback through the seam is recorded.

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/i18n/messages.h"
#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "core/logic/record_box.h"
#include "core/model/fields/date_time_text.h"
#include "core/storage/vesk_helper.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/notes/note_card.h"
#include "view/desktop/notes/notes_grid_page.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/notes/notes_page.h"

#include "event_loop.h"
#include "scripted_ui_feedback.h"
#include "store_world.h"

#include <QFile>
#include <QTest>

#include <memory>

class NotesWorld : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        mainThemeModel().set(kLightThemeModel);
        applyAppTheme(CustomAppTheme::lightTheme());
        currentLocale().set(kFallbackLocale);
        feedback = ScriptedUiFeedback::install();
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        setOverlayHost(window.get());
    }

    void TearDown() override {
        setOverlayHost(nullptr);
        window.reset();
        UiFeedback::install(nullptr);
        StoreWorld::TearDown();
    }

    // A notes page filling the window.
    NotesPage* openPage() {
        delete page;
        page = new NotesPage(window.get());
        page->setGeometry(window->rect());
        page->show();
        settle();
        return page;
    }

    std::shared_ptr<NotesLogic> logic() { return InstanceRegistry::findOrPut<NotesLogic>(); }

    NotesGridPage* grid() { return qobject_cast<NotesGridPage*>(page->content()); }

    // The card of the note with this id on the grid, or null.
    NoteCard* cardOf(const QString& id) {
        for (NotesCard* card : grid()->cards()) {
            if (card->key() == id) {
                return dynamic_cast<NoteCard*>(card);
            }
        }
        return nullptr;
    }

    QStringList gridIds() {
        QStringList ids;
        for (NotesCard* card : grid()->cards()) {
            ids.append(card->key());
        }
        return ids;
    }

    // The visible overlay (dialog or sheet) over the window, or null.
    ModalOverlay* overlay() {
        for (ModalOverlay* shown : window->findChildren<ModalOverlay*>()) {
            if (shown->isVisible()) {
                return shown;
            }
        }
        return nullptr;
    }

    // Taps the row of the bottom sheet now shown that reads `text`.
    void tapSheetRow(const QString& text) {
        ModalOverlay* sheet = overlay();
        ASSERT_NE(sheet, nullptr);
        for (QWidget* row : sheet->dialog()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (row->accessibleName() == text) {
                QTest::mouseClick(row, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no row " << text.toStdString();
    }

    // Stores a note as it would have been stored before, and waits for the grid's list.
    std::shared_ptr<NoteModel> storeNote(const QString& id, const QString& title,
                                         const QString& content, int64_t type = 0,
                                         const QString& plainText = QString(),
                                         const QString& groupId = QString(), int64_t version = 0) {
        const vesk::DateTime at = localNow();
        auto note = std::make_shared<NoteModel>(id, title, content, at, at, groupId, plainText, 0,
                                                version, type);
        runTask(InstanceRegistry::findOrPut<NotesServiceLogic>()->addNote(note));
        return note;
    }

    // The note under `id` as the box on disk holds it, read by a new start of the store.
    std::shared_ptr<NoteModel> storedNote(const QString& id) {
        return storedRecord<NoteModel>("notes", id);
    }

    template <class Record>
    std::shared_ptr<Record> storedRecord(const QString& boxName, const QString& id) {
        settle();
        restart();
        RecordBox<Record> box(boxName);
        runTask(box.open());
        return box.get(id);
    }

    QByteArray boxBytes(const QString& box) {
        QFile file(boxFolder() + "/" + box + ".vesk");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<ScriptedUiFeedback> feedback;
    std::unique_ptr<QWidget> window;
    NotesPage* page = nullptr;
};
