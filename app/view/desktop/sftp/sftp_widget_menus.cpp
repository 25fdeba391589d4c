// The SFTP panel's two context menus and the dialogs of their entries: new folder, rename
// and delete. The dialogs read the shown tab and the path field when confirmed.

#include "view/desktop/sftp/sftp_widget.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/sftp/edit_watch_logic.h"
#include "core/sftp/sftp_widget_state.h"
#include "core/term/term_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/plain_label.h"
#include "view/common/theme/named_colors.h"
#include "view/common/tinted_menu.h"
#include "view/desktop/sftp/file_list_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kSftpMenuIconSize = 18;
constexpr int kSftpFieldWidth = 300;
// Passed to _editFile as the way to open the file: the first for the system's default program, the
// second for the internal editor.
constexpr int kSftpOpenWithProgram = 0;
constexpr int kSftpInternalEditor = 1;

// The menu is the connection's context, so the callback goes away with it. The default colour is
// evaluated at each call and so follows the theme in use when the menu is built.
void addEntry(QMenu* menu, AppIcon icon, const QString& text, std::function<void()> chosen,
              const QColor& color = currentAppTheme().iconColor) {
    QAction* action = menu->addAction(coloredIcon(icon, color, kSftpMenuIconSize), text);
    QObject::connect(action, &QAction::triggered, menu, std::move(chosen));
}

// A dialog whose buttons it answers itself, so that it can stay open: the body holds the
// text, or a field, and the buttons; each press calls `pressed` with the button's index
// and the dialog.
class SftpDialogBody : public QWidget {
public:
    // An empty text adds no label, which suits a dialog with a field. dangerButton is the index of
    // the button drawn in red, and -1 marks none.
    SftpDialogBody(const QString& text, const QStringList& buttons, int dangerButton) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        if (!text.isEmpty()) {
            auto* label = plainLabel(text, this);
            label->setObjectName(QStringLiteral("sftpDialogText"));
            label->setWordWrap(true);
            column->addWidget(label);
        }
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (const QString& buttonText : buttons) {
            auto* button = new QPushButton(buttonText, this);
            button->setProperty("textButton", true);
            button->setCursor(Qt::PointingHandCursor);
            // The size before appending is the index of the button being made. For cancel and
            // confirm with dangerButton 1, it is 0 for the first and 1 for the second, so confirm
            // turns red.
            if (_buttons.size() == dangerButton) {
                button->setStyleSheet(QStringLiteral("color: %1;").arg(NamedColors::red.name()));
            }
            const int index = int(_buttons.size());
            connect(button, &QPushButton::clicked, this, [this, index] {
                // Looked up at the click, not at construction, so a caller may set `pressed` after
                // creating the body. Left unset, the buttons do nothing.
                if (pressed) {
                    pressed(index);
                }
            });
            row->addWidget(button);
            _buttons.append(button);
        }
        column->addLayout(row);
    }

    // The buttons are already in the column, so the field goes in at position 0 to stand above
    // them.
    QLineEdit* addField(const QString& hint) {
        _field = new QLineEdit(this);
        _field->setObjectName(QStringLiteral("sftpDialogField"));
        _field->setPlaceholderText(hint);
        _field->setMinimumWidth(kSftpFieldWidth);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, _field);
        return _field;
    }
    QString fieldText() const { return _field ? _field->text() : QString(); }
    // Closes the card around this body by finishing its overlay; outside an overlay it does
    // nothing.
    void dismiss() {
        if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) {
            overlay->finish(ModalOverlay::kDismissed);
        }
    }

    // Gets the position of the button in the list given to the constructor, from 0. Nothing closes
    // by itself: the callback has to call dismiss().
    std::function<void(int)> pressed;

private:
    QList<QPushButton*> _buttons;
    QLineEdit* _field = nullptr;
};

// The card gets an empty button list, because the body brings its own. Null means that no card
// opened, and callers then leave the field without focus.
SftpDialogBody* openSftpDialog(const QString& title, SftpDialogBody* body) {
    if (openDialogCard(DialogContent{title, body, {}, -1, true}) == nullptr) {
        return nullptr;
    }
    return body;
}

}  // namespace

void SftpWidget::_openRowMenu(int row, QPoint globalPosition) {
    const FileItem* item = _list->fileModel()->itemAt(row);
    if (item == nullptr) {
        return;
    }
    // Copied out of the entry, since the menu stays open while the listing may reload, and that
    // would leave `item` dangling.
    const QString name = item->name;
    const bool folder = item->isFolder();
    QMenu* menu = createTintedMenu(this, QStringLiteral("sftpEntryMenu"));
    const QPointer<SftpWidget> self(this);
    if (folder) {
        addEntry(menu, AppIcon::ArrowForward, QStringLiteral("进入"),
                 [this, name] { _state->navigateToFolder(name, 0); });
    } else {
        // Editing goes through the shared EditWatchLogic and not this panel's state, so these two
        // callbacks capture the name alone. runDetached starts the work without making the menu
        // wait.
        addEntry(menu, AppIcon::OpenInNew, QStringLiteral("打开/编辑(使用系统默认)"), [name] {
            runDetached(InstanceRegistry::findOrPut<EditWatchLogic>()->_editFile(
                name, kSftpOpenWithProgram));
        });
        addEntry(menu, AppIcon::Edit, QStringLiteral("使用内部编辑"), [name] {
            runDetached(InstanceRegistry::findOrPut<EditWatchLogic>()->_editFile(
                name, kSftpInternalEditor));
        });
    }
    addEntry(menu, AppIcon::CreateNewFolder, QStringLiteral("新建文件夹"),
             [this] { _createFolder(); });
    addEntry(menu, AppIcon::EditLocation, QStringLiteral("重命名"),
             [this, name] { _rename(name); });
    addEntry(menu, AppIcon::Download, QStringLiteral("下载"),
             [this, name, folder] { _state->downloadEntry(name, folder); });
    // Takes no name: even on a folder's row the upload goes to the current folder, not into the
    // one clicked.
    addEntry(menu, AppIcon::Upload, QStringLiteral("在当前目录上传"), [this] { _upLoadFile(); });
    addEntry(menu, AppIcon::Copy, QStringLiteral("复制文件路径"),
             [this, name] { _copyPath(name); });
    addEntry(
        menu, AppIcon::Delete, QStringLiteral("删除"),
        [this, name, folder] { _removes(name, folder); }, NamedColors::red);
    // popup returns at once, so the entries run later, from the values they captured.
    menu->popup(globalPosition);
}

void SftpWidget::_openBackgroundMenu(QPoint globalPosition) {
    QMenu* menu = createTintedMenu(this, QStringLiteral("sftpBackgroundMenu"));
    addEntry(menu, AppIcon::CreateNewFolder, QStringLiteral("新建文件夹"),
             [this] { _createFolder(); });
    addEntry(menu, AppIcon::Upload, QStringLiteral("在当前目录上传"), [this] { _upLoadFile(); });
    // No entry was clicked, so no name is passed on.
    addEntry(menu, AppIcon::Copy, QStringLiteral("复制文件路径"),
             [this] { _copyPath(std::nullopt); });
    menu->popup(globalPosition);
}

// Either button closes the dialog, and only index 1 creates. The dialog is closed before the
// request starts, so unlike in _rename a failure does not keep it open.
void SftpWidget::_createFolder() {
    auto* body = new SftpDialogBody({}, {QStringLiteral("返回"), QStringLiteral("创建")}, -1);
    QLineEdit* field = body->addField(QStringLiteral("文件夹名称"));
    body->pressed = [state = _state, body](int button) {
        const QString name = body->fieldText();
        body->dismiss();
        if (button == 1) {
            runDetached(state->createFolder(name));
        }
    };
    if (openSftpDialog(QStringLiteral("创建文件夹"), body) != nullptr) {
        field->setFocus();
    }
}

// The present name is only the field's placeholder, so the field starts empty and what is typed is
// the whole new name. Cancel is index 0; OK keeps the dialog open until the rename has succeeded.
void SftpWidget::_rename(const QString& name) {
    auto* body = new SftpDialogBody({}, {QStringLiteral("Cancel"), QStringLiteral("OK")}, -1);
    QLineEdit* field = body->addField(name);
    // The state is held by shared pointer so that it outlasts the panel, while the dialog is held
    // weakly, because it can be closed during the request.
    body->pressed = [state = _state, body = QPointer<SftpDialogBody>(body), name](int button) {
        if (button == 0) {
            body->dismiss();
            return;
        }
        // The values go in as parameters because a coroutine copies those into its frame. Captures
        // would live in the lambda object, which is gone once this statement ends, while the
        // coroutine may still be suspended.
        runDetached([](std::shared_ptr<SftpWidgetState> held, QPointer<SftpDialogBody> dialog,
                       QString oldName, QString newName) -> QCoro::Task<> {
            const bool renamed = co_await held->rename(oldName, newName);
            // On failure the dialog stays, with the typed name still in it, for another try or a
            // cancel.
            if (renamed && dialog) {
                dialog->dismiss();
            }
        }(state, body, name, body->fieldText()));
    };
    if (openSftpDialog(QStringLiteral("重命名"), body) != nullptr) {
        field->setFocus();
    }
}

// The question names the kind of entry and its path: for a folder it reads "是否确定删除目录:" followed by
// the path. Confirm is index 1, the red button.
void SftpWidget::_removes(const QString& name, bool folder) {
    const QString text = QStringLiteral("是否确定删除") +
                         (folder ? QStringLiteral("目录") : QStringLiteral("文件")) +
                         QLatin1Char(':') + _state->copyPathOf(name);
    auto* body = new SftpDialogBody(text, {QStringLiteral("取消"), QStringLiteral("确定")}, 1);
    body->pressed = [state = _state, body = QPointer<SftpDialogBody>(body), name,
                     folder](int button) {
        if (button == 0) {
            body->dismiss();
            return;
        }
        // Same pattern as in _rename: parameters instead of captures, and a dialog that closes
        // only if it still exists and the removal succeeded. Cancelling the dialog meanwhile does
        // not stop a removal already started.
        runDetached([](std::shared_ptr<SftpWidgetState> held, QPointer<SftpDialogBody> dialog,
                       QString entry, bool isFolder) -> QCoro::Task<> {
            const bool removed = co_await held->removes(entry, isFolder);
            if (removed && dialog) {
                dialog->dismiss();
            }
        }(state, body, name, folder));
    };
    openSftpDialog(QStringLiteral("删除文件"), body);
}

// Choosing files is awaited, and the panel may be gone by the time it ends. The coroutine
// therefore holds the state itself and does not touch the widget.
void SftpWidget::_upLoadFile() {
    runDetached([](std::shared_ptr<SftpWidgetState> state) -> QCoro::Task<> {
        const QStringList picked = co_await UiFeedback::current().askFiles();
        state->upLoadFiles(picked);
    }(_state));
}

// Called with a name from a row's menu and without one from the background menu; copyPathOf
// settles the text for both.
void SftpWidget::_copyPath(const std::optional<QString>& name) {
    QGuiApplication::clipboard()->setText(_state->copyPathOf(name));
}
