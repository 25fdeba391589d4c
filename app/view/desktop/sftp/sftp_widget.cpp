/*
 * Ties the path field, the listing and the transfer panel to one SftpWidgetState. What the user
 * does goes to the state, and the state's signals bring the result back to the widgets. setTerm
 * moves the path field and the listing to another tab, while the badge follows the task list in
 * termState, whichever tab is shown. Construction order matters: the header must exist before the
 * badge is updated, and the state is initialised before the first setTerm.
 */
#include "view/desktop/sftp/sftp_widget.h"

#include "common/console.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/sftp/sftp_widget_state.h"
#include "core/term/term_state.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/sftp/file_list_view.h"
#include "view/desktop/sftp/transfer_panel.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSftpHeaderIconSize = 20;
constexpr int kSftpHeaderButtonSize = 32;
constexpr int kTransferBadgeSize = 14;

QToolButton* headerButton(QWidget* parent, const QString& name, AppIcon icon,
                          const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(coloredIcon(icon, currentAppTheme().iconColor, kSftpHeaderIconSize));
    button->setIconSize(QSize(kSftpHeaderIconSize, kSftpHeaderIconSize));
    button->setFixedSize(kSftpHeaderButtonSize, kSftpHeaderButtonSize);
    return button;
}

}  // namespace

SftpWidget::SftpWidget(std::shared_ptr<TermModel> tab, QWidget* parent)
    : QWidget(parent), _state(std::make_shared<SftpWidgetState>()) {
    setObjectName(QStringLiteral("sftpWidget"));
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Needs the column to be this widget's layout already, because it adds the header through
    // layout(). It runs before the list is added, which puts the header on top.
    _buildHeader();
    _list = new FileListView(this);
    column->addWidget(_list, 1);
    connect(_list, &FileListView::rowTapped, this, &SftpWidget::_openRow);
    connect(_list, &FileListView::rowMenuAsked, this, &SftpWidget::_openRowMenu);
    connect(_list, &FileListView::backgroundMenuAsked, this, &SftpWidget::_openBackgroundMenu);

    // Left out of the column, since it lies over the list; resizeEvent tells it the area to use.
    _transfers = new TransferPanel(_state, this);
    // The button flips showTransfers and the panel follows the signal, so a change made elsewhere
    // slides the panel too.
    connect(&_state->showTransfers, &ObservableSignal::changed, this,
            [this] { _transfers->slideTo(_state->showTransfers()); });
    connect(&_state->termState->fileTasks, &ObservableSignal::changed, this,
            &SftpWidget::_watchTasks);
    // Picks up tasks that were there before this widget, for which no change signal will come.
    _watchTasks();

    // The tab is still needed here, so only the call after this one may move it away.
    _state->initState(tab);
    setTerm(std::move(tab));
}

SftpWidget::~SftpWidget() = default;

void SftpWidget::_buildHeader() {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 2, 10, 2);
    header->setSpacing(2);
    _pathField = new QLineEdit(this);
    _pathField->setObjectName(QStringLiteral("sftpPathField"));
    header->addWidget(_pathField, 1);
    // textEdited comes from the user's typing and not from setText, so a path shown by _showPath
    // is not written back to the tab.
    connect(_pathField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_state->tab()) {
            _state->tab()->pathController.set(text);
        }
    });
    connect(_pathField, &QLineEdit::returnPressed, this, [this] {
        // A relative path typed in is taken from the root, the one folder every path
        // shares.
        const QString text = _pathField->text();
        // "var/log" becomes "/var/log", and an empty field becomes "/".
        _state->navigateToFolder(text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text,
                                 0);
    });

    QToolButton* newFolder = headerButton(this, QStringLiteral("sftpNewFolder"),
                                          AppIcon::CreateNewFolder, QStringLiteral("新建文件夹"));
    connect(newFolder, &QToolButton::clicked, this, &SftpWidget::_createFolder);
    QToolButton* refresh =
        headerButton(this, QStringLiteral("sftpRefresh"), AppIcon::Refresh, QStringLiteral("刷新"));
    connect(refresh, &QToolButton::clicked, this, [this] { _state->refreshFiles(); });
    _transferButton = headerButton(this, QStringLiteral("sftpTransfers"), AppIcon::SwapVert,
                                   QStringLiteral("传输管理器"));
    connect(_transferButton, &QToolButton::clicked, this,
            [this] { _state->showTransfers.set(!_state->showTransfers()); });
    // A child of the button and in no layout, so _updateBadge has to place it.
    _badge = new QLabel(_transferButton);
    _badge->setObjectName(QStringLiteral("sftpTransferBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setFixedSize(kTransferBadgeSize, kTransferBadgeSize);
    // Half the badge's size as radius, 7 for 14 pixels, makes it a circle.
    _badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: "
                                         "%2px; font-size: 9px; }")
                              .arg(NamedColors::red.name())
                              .arg(kTransferBadgeSize / 2));
    _badge->hide();
    header->addWidget(newFolder);
    header->addWidget(refresh);
    header->addWidget(_transferButton);
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

// The state gets the tab first, because _showPath reads the folder from the state. The old tab's
// path signal is cut so that it can't overwrite the field later. With null there is no new
// connection and the list becomes empty.
void SftpWidget::setTerm(std::shared_ptr<TermModel> tab) {
    _state->setTab(tab);
    disconnect(_pathChanges);
    if (tab) {
        _pathChanges =
            connect(&tab->pathController, &ObservableSignal::changed, this, &SftpWidget::_showPath);
    }
    _list->fileModel()->setTab(tab);
    _showPath();
}

// Typing changes the tab's path, which leads back here. The comparison leaves the field alone
// then; setText would throw the cursor to the end after each key pressed in the middle.
void SftpWidget::_showPath() {
    const QString path = _state->currentFolder();
    if (_pathField->text() != path) {
        _pathField->setText(path);
    }
}

// Runs whenever the task list changes and rebuilds the connections from nothing. Without dropping
// the old ones, a task that stays in the list would be connected once more each time.
void SftpWidget::_watchTasks() {
    for (const QMetaObject::Connection& connection : _taskConnections) {
        disconnect(connection);
    }
    _taskConnections.clear();
    for (const std::shared_ptr<FileManager>& task : _state->termState->fileTasks.get()) {
        _taskConnections.append(
            connect(&task->status, &ObservableSignal::changed, this, &SftpWidget::_updateBadge));
    }
    _updateBadge();
}

// The badge sits in the button's upper right corner: 32 - 14 puts it at x 18. With no unfinished
// task it is hidden.
void SftpWidget::_updateBadge() {
    const qsizetype unfinished = _state->getUnfinishedTasks().size();
    _badge->setText(QString::number(unfinished));
    _badge->setVisible(unfinished != 0);
    _badge->move(_transferButton->width() - kTransferBadgeSize, 0);
}

// The listing may have changed since the click, hence the test for null. A folder is entered by
// its raw name, not by the form shown in the row; for a file a line is printed and nothing opens.
void SftpWidget::_openRow(int row) {
    const FileItem* item = _list->fileModel()->itemAt(row);
    if (item == nullptr) {
        return;
    }
    if (item->isFolder()) {
        _state->navigateToFolder(item->name, 0);
    } else {
        printLine(QStringLiteral("Opening file: ") + item->name);
    }
}

void SftpWidget::resizeEvent(QResizeEvent*) {
    _transfers->placeIn(rect());
    _updateBadge();
}

// Qt delivers the later drop only if the drag was accepted here, so a drag without URLs ends at
// this point.
void SftpWidget::dragEnterEvent(QDragEnterEvent* event) {
    printLine(QStringLiteral("进入"));
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void SftpWidget::dragLeaveEvent(QDragLeaveEvent*) {
    printLine(QStringLiteral("移出"));
}

// URLs that are not local files, such as a link dragged from a browser, are skipped, so
// upLoadFiles may be handed fewer paths than were dropped, or none.
void SftpWidget::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        printLine(QFileInfo(path).fileName() + QStringLiteral("---") + path);
        paths.append(path);
    }
    _state->upLoadFiles(paths);
    event->acceptProposedAction();
}
