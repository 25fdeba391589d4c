/*
 * Builds the header and the row list for tabs that show stored records. recordList has to run
 * before rows are added, because it gives the layout its closing stretch; clearRows and the
 * callers rely on that stretch being the last item. recordRow makes one row and returns its parts,
 * leaving the caller to connect the buttons and insert the widget.
 */
#include "view/desktop/hosts/editor/record_rows.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRecordIconSize = 20;
constexpr int kRecordRowHeight = 52;

QToolButton* iconButton(const QString& name, AppIcon icon, const QColor& color, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(coloredIcon(icon, color, kRecordIconSize));
    button->setIconSize(QSize(kRecordIconSize, kRecordIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// The heading becomes a child of parent, but the returned row has no parent itself; the caller
// adds it to a layout, which then owns it.
QHBoxLayout* recordHeader(const QString& heading, QToolButton* addButton, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(formHeading(heading, parent));
    row->addStretch(1);
    addButton->setIcon(coloredIcon(AppIcon::Add, currentAppTheme().iconColor, kRecordIconSize));
    addButton->setIconSize(QSize(kRecordIconSize, kRecordIconSize));
    addButton->setAutoRaise(true);
    addButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(addButton);
    return row;
}

void showThrough(QScrollArea* scroll) {
    // setWidget gives the widget a background of its own; the list lies on the editor's.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);
}

QWidget* recordList(QVBoxLayout* rows, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("recordList"));
    // A tap on a row leaves the keyboard where it was (in the quick-command panel, the
    // terminal beside it), also once the dialog the row opens ends.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    // Makes inner the parent widget of rows, which callers read with parentWidget() to create
    // their rows under it.
    inner->setLayout(rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // The stretch takes the spare height, so a few rows stay together at the top.
    rows->addStretch(1);
    scroll->setWidget(inner);
    showThrough(scroll);
    return scroll;
}

void clearRows(QVBoxLayout* rows) {
    // Stops at one item, the stretch. With three rows count() is 4, and three passes take index 0
    // each time.
    while (rows->count() > 1) {
        QLayoutItem* item = rows->takeAt(0);
        // takeAt hands back just the layout item, and deleting that leaves the widget alive, so
        // both are deleted, the widget first because it is reached through the item.
        delete item->widget();
        delete item;
    }
}

RecordRow recordRow(const QString& name, const QString& id, const QString& title,
                    const QString& subtitle, QWidget* parent) {
    const AppTheme theme = currentAppTheme();
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setProperty("recordId", id);
    widget->setMinimumHeight(kRecordRowHeight);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(12);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = plainLabel(title, widget);
    titleLabel->setObjectName(QStringLiteral("recordTitle"));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = plainLabel(subtitle, widget);
        subtitleLabel->setObjectName(QStringLiteral("recordSubtitle"));
        QPalette palette = subtitleLabel->palette();
        palette.setColor(QPalette::WindowText, theme.textField.hintColor);
        subtitleLabel->setPalette(palette);
        texts->addWidget(subtitleLabel);
    }
    layout->addLayout(texts, 1);
    // The layout is returned too, so that a caller can add to the row, as the groups tab does with
    // its dot.
    RecordRow row{
        widget, layout,
        iconButton(QStringLiteral("editRecord"), AppIcon::Edit, theme.primaryColor, widget),
        iconButton(QStringLiteral("deleteRecord"), AppIcon::Delete, theme.scheme.error, widget)};
    layout->addWidget(row.edit);
    layout->addWidget(row.remove);
    return row;
}
