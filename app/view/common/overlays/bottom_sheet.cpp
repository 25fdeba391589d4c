/*
 * Builds a column of tappable rows on a panel and hands the panel to a ModalOverlay at the bottom
 * edge, which becomes its parent. A tap goes from the row's release handler through onTap to
 * finish() with the row's index, and then to the entry's action. A downward drag or Escape instead
 * closes the panel, and the overlay, which watches it for close events, ends as dismissed. The
 * order in showBottomSheet matters: the rows come first so that the overlay can measure the panel,
 * and the callbacks last because they capture the overlay.
 */
#include "view/common/overlays/bottom_sheet.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/theme/surface_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kSheetMaximumWidth = 640;
constexpr int kSheetRowHeight = 56;
constexpr int kSheetPadding = 8;
constexpr int kSheetIconSize = 24;
constexpr int kSheetRowMargin = 16;
constexpr qreal kSheetRadius = 12;
constexpr int kHandleAreaHeight = 22;
constexpr QSize kHandleSize{32, 4};
// A drag down by this much closes a sheet that has a handle.
constexpr int kDragCloseDistance = 40;

// One row: its icon and text, tinted under the pointer; a tap calls onTap.
class BottomSheetRow : public QWidget {
public:
    BottomSheetRow(std::optional<AppIcon> icon, QString text, bool forwardArrow, int height,
                   QWidget* parent)
        : QWidget(parent), _icon(icon), _text(std::move(text)), _forwardArrow(forwardArrow) {
        setFixedHeight(height);
        setCursor(Qt::PointingHandCursor);
        // Hover makes Qt repaint the row as the pointer enters or leaves, which the underMouse()
        // tint in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setAccessibleName(_text);
    }

    std::function<void()> onTap;

protected:
    // The tap counts on release and only while the pointer is still over the row, so sliding off
    // before letting go cancels it. onTap is called unchecked, so it must be set before the row
    // gets events.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onTap();
        }
    }

    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = currentAppTheme();
        QPainter painter(this);
        if (underMouse()) {
            QColor tint = theme.scheme.onSurface;
            tint.setAlphaF(0.08f);
            painter.fillRect(rect(), tint);
        }
        // left and right close in on the space for the text. In a row 640 wide with an icon and an
        // arrow, left goes from 16 to 72, the arrow is drawn at 600 and right ends at 584, which
        // leaves 512 for the text.
        int left = kSheetRowMargin;
        if (_icon) {
            painter.drawPixmap(
                left, (height() - kSheetIconSize) / 2,
                iconPixmap(*_icon, theme.iconColor, kSheetIconSize, devicePixelRatioF()));
            left += kSheetIconSize + 32;
        }
        int right = width() - kSheetRowMargin;
        if (_forwardArrow) {
            right -= kSheetIconSize;
            painter.drawPixmap(right, (height() - kSheetIconSize) / 2,
                               iconPixmap(AppIcon::ArrowForward, theme.iconColor, kSheetIconSize,
                                          devicePixelRatioF()));
            right -= kSheetRowMargin;
        }
        QFont font = painter.font();
        font.setPixelSize(theme.text.bodyLargeSize);
        painter.setFont(font);
        painter.setPen(theme.scheme.onSurface);
        painter.drawText(QRect(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         _text);
    }

private:
    std::optional<AppIcon> _icon;
    QString _text;
    bool _forwardArrow;
};

class BottomSheetPanel : public QWidget {
public:
    BottomSheetPanel(int hostWidth, bool dragHandle) : _dragHandle(dragHandle) {
        setFixedWidth(std::min(hostWidth, kSheetMaximumWidth));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rounded at the top only: the bottom edge lies on the window's.
        QPainterPath shape;
        // The path reaches 12 pixels below the panel, so its lower rounded corners fall outside
        // the widget and are clipped away.
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kSheetRadius), kSheetRadius,
                             kSheetRadius);
        const AppTheme theme = currentAppTheme();
        painter.fillPath(shape, raisedSurface(theme));
        if (_dragHandle) {
            QColor handle = theme.scheme.onSurface;
            handle.setAlphaF(0.4f);
            // Centred in the strip that the top margin keeps free of rows: on a panel 640 wide the
            // bar starts at x 304 and y 9.
            const QRect bar(QPoint((width() - kHandleSize.width()) / 2,
                                   (kHandleAreaHeight - kHandleSize.height()) / 2),
                            kHandleSize);
            painter.setPen(Qt::NoPen);
            painter.setBrush(handle);
            painter.drawRoundedRect(bar, 2, 2);
        }
    }

    // Rows leave presses and moves to the sheet, so a drag that starts on a row counts too.
    void mousePressEvent(QMouseEvent* event) override {
        _pressY = event->globalPosition().y();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Measured in global coordinates from the press: one at y 500 closes the sheet at 541, not
        // yet at 540.
        if (_dragHandle && _pressY && event->globalPosition().y() - *_pressY > kDragCloseDistance) {
            // Cleared before close() so that further moves of the same drag can't close the sheet
            // again.
            _pressY.reset();
            close();
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { _pressY.reset(); }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
        } else {
            QWidget::keyPressEvent(event);
        }
    }

private:
    bool _dragHandle;
    std::optional<qreal> _pressY;
};

}  // namespace

ModalOverlay* showBottomSheet(QList<BottomSheetEntry> entries, const BottomSheetLook& look) {
    QWidget* host = overlayHost();
    if (host == nullptr) {
        return nullptr;
    }
    auto* sheet = new BottomSheetPanel(host->width(), look.dragHandle);
    sheet->setObjectName(QStringLiteral("bottomSheet"));
    sheet->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(look.sideMargin, look.dragHandle ? kHandleAreaHeight : kSheetPadding,
                               look.sideMargin, kSheetPadding);
    layout->setSpacing(0);
    // Integer division drops the remainder: 200 shared by 3 rows gives 66 each and leaves 2 pixels
    // over. The check for an empty list prevents a division by zero.
    const int rowHeight = look.listHeight > 0 && !entries.isEmpty()
                              ? look.listHeight / int(entries.size())
                              : kSheetRowHeight;
    QList<BottomSheetRow*> rows;
    for (const BottomSheetEntry& entry : entries) {
        auto* row =
            new BottomSheetRow(entry.icon, entry.text, look.forwardArrows, rowHeight, sheet);
        layout->addWidget(row);
        rows.append(row);
    }
    auto* overlay = new ModalOverlay(host, sheet, true, ModalOverlay::Placement::Bottom);
    for (int i = 0; i < rows.size(); ++i) {
        // The action runs after the sheet has closed, so that what it shows lies above the
        // window and not under a sheet on its way out.
        rows[i]->onTap = [overlay, i, action = entries[i].action] {
            // finish() only schedules the deletion, so the row and this lambda still exist while
            // the action runs.
            overlay->finish(i);
            if (action) {
                action();
            }
        };
    }
    return overlay;
}
