/*
 * Shows one tab's files and turns mouse input into requests for the panel around it. The model
 * copies the tab's list and resets itself on each change; the delegate paints straight from that
 * copy instead of going through data(). The view handles presses and releases itself and emits row
 * numbers. A row number holds only for the listing of that moment, so a receiver looks the entry
 * up again with itemAt and must expect null.
 */
#include "view/desktop/sftp/file_list_view.h"

#include "common/visible_text.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/sftp/file_listing.h"
#include "core/term/term_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kFileRowIconSize = 24;
constexpr int kFileRowPadding = 10;
constexpr int kFileRowNameSize = 14;
constexpr int kFileRowDetailSize = 12;
// How far a second row's shade moves from the background.
constexpr int kFileRowShadeFactor = 106;

// An event that names no device counts as a mouse. A touch screen or a pen does not, so neither
// opens a menu through the right button.
bool isMouse(const QMouseEvent* event) {
    return event->pointingDevice() == nullptr ||
           event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

// A name as the server sent it may hold a line feed or a mark that reverses what follows.
QString shownNameOf(const FileItem& item) {
    return visibleText(item.name);
}

// Lightness runs from 0 to 255. A light background has its brightness divided by 1.06, so white
// goes from 255 to about 241; a dark one has it multiplied by 1.2, so 30 becomes 36.
QColor shadeOf(const QColor& background) {
    return background.lightness() > 128 ? background.darker(kFileRowShadeFactor)
                                        : background.lighter(kFileRowShadeFactor + 14);
}

class FileRowDelegate : public QStyledItemDelegate {
public:
    FileRowDelegate(FileListModel* model, QObject* parent)
        : QStyledItemDelegate(parent), _model(model) {}

    // The height is the same for every row, which the view's uniform item sizes rely on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), FileListView::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const FileItem* item = _model->itemAt(index.row());
        if (item == nullptr) {
            return;
        }
        const AppTheme& theme = currentAppTheme();
        painter->save();
        const QColor background = theme.scaffoldBackground;
        painter->fillRect(option.rect, index.row() % 2 == 0 ? background : shadeOf(background));
        const QColor text = theme.scheme.onSurface;
        // The entry's own itemColor wins, then the colour its color() gives, then the plain text
        // colour.
        const QColor iconColor = item->itemColor.value_or(item->color().value_or(text));
        const QRect iconRect(option.rect.left() + kFileRowPadding,
                             option.rect.center().y() - kFileRowIconSize / 2, kFileRowIconSize,
                             kFileRowIconSize);
        // The pixmap is made for the device's pixel ratio, so that the icon stays sharp on a
        // scaled screen.
        painter->drawPixmap(
            iconRect, iconPixmap(appIconOf(item->icon()), iconColor, kFileRowIconSize,
                                 painter->device() ? painter->device()->devicePixelRatioF() : 1));
        // right() is the last pixel inside the rectangle. In a row starting at x 0 the icon covers
        // 10 to 33, so the text begins at 43.
        const int left = iconRect.right() + kFileRowPadding;
        // A row of 52 pixels leaves 40 for text after 6 above and 6 below: 20 for the name and 20
        // for the details.
        const QRect textArea(left, option.rect.top() + 6,
                             option.rect.right() - left - kFileRowPadding,
                             option.rect.height() - 12);
        QFont nameFont = option.font;
        nameFont.setPixelSize(kFileRowNameSize);
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(text);
        const QRect nameRect(textArea.left(), textArea.top(), textArea.width(),
                             textArea.height() / 2);
        // The name is shortened with the metrics of the bold font it is drawn in; the regular
        // font's narrower widths would let it run past the edge.
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(shownNameOf(*item), Qt::ElideRight,
                                                            nameRect.width()));
        QFont detailFont = option.font;
        detailFont.setPixelSize(kFileRowDetailSize);
        painter->setFont(detailFont);
        QColor detailColor = text;
        detailColor.setAlphaF(0.7);
        painter->setPen(detailColor);
        const QRect detailRect(textArea.left(), nameRect.bottom(), textArea.width(),
                               textArea.height() - nameRect.height());
        // ".." shows a hint in place of a size, "." keeps its size, and neither shows a date.
        const bool special = item->name == QLatin1String(".") || item->name == QLatin1String("..");
        const QString size = item->name == QLatin1String("..")
                                 ? QStringLiteral("返回上一级")
                                 : QStringLiteral("文件大小: ") + formatFileSize(item->size);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter, size);
        if (!special) {
            painter->drawText(detailRect, Qt::AlignRight | Qt::AlignVCenter,
                              QStringLiteral("最后修改: ") + formatFileDate(item->modified));
        }
        // The view uses one painter for many rows, so the font and pen set here must not reach the
        // next one.
        painter->restore();
    }

private:
    FileListModel* _model;
};

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

// The old tab's connection is cut first, or its changes would go on reloading this model. Null is
// allowed: nothing is connected and the final reload empties the list.
void FileListModel::setTab(std::shared_ptr<TermModel> tab) {
    disconnect(_changes);
    _tab = std::move(tab);
    const auto reload = [this] {
        // The copy may be swapped only between these two calls, since the reset tells the view to
        // drop the indexes and layout it holds for the old rows.
        beginResetModel();
        _items = _tab ? _tab->fileItems.get() : QList<FileItem>();
        endResetModel();
    };
    if (_tab) {
        _changes = connect(&_tab->fileItems, &ObservableSignal::changed, this, reload);
    }
    reload();
}

// The pointer leads into the model's own copy and dies with the next reload, so a caller that
// waits must copy what it needs. A row out of range gives null.
const FileItem* FileListModel::itemAt(int row) const {
    return row >= 0 && row < _items.size() ? &_items[row] : nullptr;
}

// The list is flat: a valid parent is a row, and rows have no children.
int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    const FileItem* item = itemAt(index.row());
    if (item == nullptr) {
        return {};
    }
    // Even where the text goes to a screen reader it is the shown form of the name. Code that acts
    // on a file takes item->name instead.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return shownNameOf(*item);
    }
    if (role == Qt::ToolTipRole) {
        return plainToolTip(shownNameOf(*item));
    }
    return {};
}

FileListView::FileListView(QWidget* parent) : QListView(parent), _model(new FileListModel(this)) {
    setObjectName(QStringLiteral("sftpFileList"));
    // Worked with the pointer alone: a click or a menu of it leaves the keyboard with the
    // terminal beside it.
    setFocusPolicy(Qt::NoFocus);
    setModel(_model);
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    setItemDelegate(new FileRowDelegate(_model, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

// A row outside the listing gives an invalid index and so an empty rectangle.
QRect FileListView::rowRect(int row) const {
    return visualRect(_model->index(row));
}

// The base class is not called, so the list starts no selection or drag of its own. Comparing
// buttons() for equality means that a right press while the left button is held arms no menu.
void FileListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    _pressedRow = index.isValid() ? index.row() : -1;
    _rightButtonDown = isMouse(event) && event->buttons() == Qt::RightButton;
    event->accept();
}

// A tap needs press and release on the same row: pressed on row 3 and released on row 4, nothing
// happens. A menu, by contrast, belongs to the row under the release, wherever the press was.
void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    if (event->button() == Qt::RightButton) {
        if (_rightButtonDown) {
            // Cleared before the signal goes out, so that one press asks for at most one menu.
            _rightButtonDown = false;
            if (row >= 0) {
                emit rowMenuAsked(row, event->globalPosition().toPoint());
            } else {
                emit backgroundMenuAsked(event->globalPosition().toPoint());
            }
        }
    } else if (event->button() == Qt::LeftButton && row >= 0 && row == _pressedRow) {
        emit rowTapped(row);
    }
    event->accept();
}

// Qt sends press, release, double click, release. Noting the row here lets the last release
// compare with what lies under the pointer now, after the first tap may have changed the listing.
void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click is a tap of its own, so that two quick taps enter two folders.
    mousePressEvent(event);
}

// The switch has no default, so a compiler can warn when a new FileIcon lacks a case. The last
// return covers values outside the enumeration.
AppIcon appIconOf(FileIcon icon) {
    switch (icon) {
        case FileIcon::Folder:
            return AppIcon::Folder;
        case FileIcon::Document:
            return AppIcon::Description;
        case FileIcon::Grid:
            return AppIcon::TableGrid;
        case FileIcon::Slideshow:
            return AppIcon::Slideshow;
        case FileIcon::Pdf:
            return AppIcon::Pdf;
        case FileIcon::GenericFile:
            return AppIcon::Draft;
        case FileIcon::ZippedFolder:
            return AppIcon::FolderZip;
        case FileIcon::Picture:
            return AppIcon::Image;
        case FileIcon::Film:
            return AppIcon::Movie;
        case FileIcon::MusicNote:
            return AppIcon::MusicNote;
        case FileIcon::CodeBrackets:
            return AppIcon::Code;
        case FileIcon::MemoryChip:
            return AppIcon::Memory;
    }
    return AppIcon::Draft;
}
