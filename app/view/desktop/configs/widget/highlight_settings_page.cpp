/*
 * Lists the highlight rules held in the service's observable state and edits them through dialogs.
 * The rows are never changed in place: a dialog's result goes to the service, and the changed
 * signal of its list makes _rebuild discard the rows and create new ones. The dialogs are
 * coroutines, started detached from clicks on the add button and the row menus. Adding and editing
 * share askRule, which suspends until the overlay finishes and hands back the line edits
 * themselves, not copies of their texts.
 */
#include "view/desktop/configs/widget/highlight_settings_page.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/model/fields/date_time_text.h"
#include "core/model/fields/record_id.h"
#include "view/common/form/color_dot.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAddButtonSize = 48;
constexpr int kAddButtonMargin = 16;

// Borrowed pointers: the edits belong to the dialog's column and die with it, so a copy of this
// struct doesn't keep them alive.
struct HighlightFields {
    QLineEdit* name;
    QLineEdit* regex;
    QLineEdit* color;
};

// The three labelled fields, 10 apart, in a column that scrolls when the window is low.
QWidget* fieldsBody(const HighlightModel* rule, HighlightFields& fields) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(360);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Adds a label and its edit to the column and returns the edit. The order of the three calls
    // below is the order on screen and, with Qt's default, the tab order.
    const auto field = [&](const QString& label, const QString& name, const QString& text) {
        auto* edit = new QLineEdit(text, column);
        edit->setObjectName(name);
        edit->setPlaceholderText(label);
        layout->addWidget(new QLabel(label, column));
        layout->addWidget(edit);
        return edit;
    };
    // A null rule means a new one, so all three fields start empty.
    fields.name = field(QStringLiteral("高亮名称"), QStringLiteral("highlightName"),
                        rule ? rule->name : QString());
    fields.regex = field(QStringLiteral("高亮正则"), QStringLiteral("highlightRegex"),
                         rule ? rule->regex : QString());
    fields.color = field(QStringLiteral("高亮颜色（如 #FF5733）"), QStringLiteral("highlightColor"),
                         rule ? rule->color : QString());
    scroll->setWidget(column);
    // The scroll area fills its viewport and column in the fields' colour, which would hide
    // their edges: the card shows through instead.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which turns the column's background filling on.
    column->setAutoFillBackground(false);
    scroll->setMinimumHeight(column->sizeHint().height());
    return scroll;
}

// Shows the rule's dialog and answers the texts when its second button closed it.
QCoro::Task<std::optional<HighlightFields>> askRule(QString title, QString accept,
                                                    const HighlightModel* rule) {
    HighlightFields fields{};
    QWidget* body = fieldsBody(rule, fields);
    ModalOverlay* overlay =
        openDialogCard({.title = title, .body = body, .buttons = {QStringLiteral("取消"), accept}});
    // Without an overlay there is no finished signal to wait for, so the caller gets the same
    // answer as after a cancel.
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    fields.name->setFocus();
    // The answer is compared with the button's index: 0 is the cancel button, 1 the accepting one.
    // Every value other than 1 counts as a cancel.
    const int answer = co_await qCoro(overlay, &ModalOverlay::finished);
    // The fields live until the overlay is deleted, after this resumes.
    if (answer != 1) {
        co_return std::nullopt;
    }
    // Callers must read the texts straight after this returns, before they await anything else,
    // because the overlay's deletion takes the edits with it.
    co_return fields;
}

}  // namespace

HighlightSettingsPage::HighlightSettingsPage(QWidget* parent)
    : QWidget(parent),
      _highlightServiceLogic(InstanceRegistry::findOrPut<HighlightServiceLogic>()),
      _rows(nullptr),
      _add(new QToolButton(this)) {
    setObjectName(QStringLiteral("highlightSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("自定义高亮设置"), this);
    title->setObjectName(QStringLiteral("highlightTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(currentAppTheme().appBar.titleSize);
    title->setFont(font);
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("highlightList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    auto* list = new QWidget;
    _rows = new QVBoxLayout(list);
    // The bottom margin of 48 + 16 = 64 pixels lets the last row scroll clear of the floating
    // button, which covers the strip from 64 to 16 pixels above the bottom edge.
    _rows->setContentsMargins(0, 8, 0, kAddButtonSize + kAddButtonMargin);
    _rows->setSpacing(4);
    // This stretch stays the last item for good. It keeps a short list at the top, and _rebuild
    // counts on it being there.
    _rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    _add->setObjectName(QStringLiteral("highlightAdd"));
    _add->setFixedSize(kAddButtonSize, kAddButtonSize);
    _add->setIconSize(QSize(24, 24));
    _add->setCursor(Qt::PointingHandCursor);
    const AppTheme theme = currentAppTheme();
    _add->setIcon(coloredIcon(AppIcon::Add, theme.floatingActionButton.foreground, 24));
    // Half the button's size as radius, 48 / 2 = 24, turns the square into a circle.
    _add->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; "
                                       "border-radius: %2px; }")
                            .arg(theme.floatingActionButton.background.name())
                            .arg(kAddButtonSize / 2));
    connect(_add, &QToolButton::clicked, this, [this] { runDetached(_showAddDialog()); });

    connect(&_highlightServiceLogic->state().highlights, &ObservableSignal::changed, this,
            &HighlightSettingsPage::_rebuild);
    // The signal reports only later changes, so the rules already loaded need this first call.
    _rebuild();
}

HighlightSettingsPage::~HighlightSettingsPage() = default;

void HighlightSettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button is in no layout, so it is placed by hand at each resize. At the size hint of 468
    // by 420 it goes to x = 468 - 48 - 16 = 404 and y = 420 - 48 - 16 = 356.
    _add->move(width() - kAddButtonSize - kAddButtonMargin,
               height() - kAddButtonSize - kAddButtonMargin);
    // The button was created before the list's scroll area, which therefore stacks above it and
    // would cover it.
    _add->raise();
}

void HighlightSettingsPage::_rebuild() {
    // Stops at one item, the trailing stretch. takeAt gives up the layout item but not its widget,
    // so the two are disposed of separately below.
    while (_rows->count() > 1) {
        QLayoutItem* item = _rows->takeAt(0);
        // A row may be the one whose menu asked for this change, still inside its signal.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    const auto& rules = _highlightServiceLogic->state().highlights.get();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // Index i always lies before the stretch, so the rows keep the list's order and the
        // stretch stays last.
        _rows->insertWidget(int(i), _row(rules.at(i)));
    }
}

// Builds a row without a parent; _rebuild's insertWidget gives it one. The row shows the rule as
// it is now and doesn't follow it: a later change appears only through a new row.
QWidget* HighlightSettingsPage::_row(const std::shared_ptr<HighlightModel>& rule) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("highlightRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 4, 6);
    layout->setSpacing(16);
    layout->addWidget(
        new ColorDot(parseColorText(rule->color).value_or(HighlightSettingsPage::kNoColor),
                     HighlightSettingsPage::kDotSize, QStringLiteral("highlightDot"), row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(rule->name, row);
    name->setObjectName(QStringLiteral("highlightRowName"));
    // Names and expressions are typed by the user. Left to detect the format, the label could take
    // an expression such as <b>.*</b> for rich text and hide its tags.
    name->setTextFormat(Qt::PlainText);
    auto* regex = new QLabel(rule->regex, row);
    regex->setObjectName(QStringLiteral("highlightRowRegex"));
    regex->setTextFormat(Qt::PlainText);
    if (isDarkThemeModel()) {
        QColor dimmed = currentAppTheme().text.bodyColor;
        dimmed.setAlphaF(0.6f);
        // HexArgb keeps the alpha, 0.6 or about 0x99, which the default name format would drop,
        // leaving the text undimmed.
        regex->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed.name(QColor::HexArgb)));
    }
    texts->addWidget(name);
    texts->addWidget(regex);
    layout->addLayout(texts, 1);

    auto* more = new QToolButton(row);
    more->setObjectName(QStringLiteral("highlightRowMenu"));
    more->setAutoRaise(true);
    more->setIcon(coloredIcon(AppIcon::MoreVert, currentAppTheme().iconColor, 20));
    more->setCursor(Qt::PointingHandCursor);
    // As a child of the button, the menu is deleted together with its row.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("highlightRowActions"));
    menu->addAction(QStringLiteral("编辑"))->setData(QStringLiteral("edit"));
    menu->addAction(QStringLiteral("删除"))->setData(QStringLiteral("delete"));
    // popup returns at once, unlike exec, and the choice arrives later through triggered. The menu
    // opens at the button's lower left corner.
    connect(more, &QToolButton::clicked, menu,
            [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    // The lambda holds its own reference to the rule, so the rule outlives its removal from the
    // service's list for as long as this menu exists.
    connect(menu, &QMenu::triggered, this, [this, rule](QAction* action) {
        // Actions are told apart by their data, not their visible text. Whatever isn't "edit"
        // deletes, so a third action would need a branch of its own.
        if (action->data() == QStringLiteral("edit")) {
            runDetached(_showEditDialog(rule));
        } else {
            runDetached(_deleteHighlight(rule->id));
        }
    });
    layout->addWidget(more);
    return row;
}

QCoro::Task<> HighlightSettingsPage::_showAddDialog() {
    const std::optional<HighlightFields> fields =
        co_await askRule(QStringLiteral("添加高亮"), QStringLiteral("添加"), nullptr);
    if (!fields) {
        co_return;
    }
    // The rule gets a fresh id and the current local time. Storing runs detached, so this
    // coroutine ends without waiting for it, and the new row comes from the list's changed signal.
    runDetached(_highlightServiceLogic->addHighlight(
        std::make_shared<HighlightModel>(newRecordId(), fields->name->text(), fields->regex->text(),
                                         fields->color->text(), localNow())));
}

// The rule is taken by value so that the coroutine's frame keeps it alive while the dialog is
// open, even if the row that asked is rebuilt meanwhile.
QCoro::Task<> HighlightSettingsPage::_showEditDialog(std::shared_ptr<HighlightModel> rule) {
    const std::optional<HighlightFields> fields =
        co_await askRule(QStringLiteral("编辑高亮"), QStringLiteral("保存"), rule.get());
    if (!fields) {
        co_return;
    }
    // Saving goes through the same call as adding, but with the old id and creation time. A new
    // object carries the edits; the listed rule isn't modified here.
    runDetached(_highlightServiceLogic->addHighlight(
        std::make_shared<HighlightModel>(rule->id, fields->name->text(), fields->regex->text(),
                                         fields->color->text(), rule->createdAt)));
}

// The id is a copy held in the coroutine's frame, so it stays valid through the await after the
// row and its menu are gone.
QCoro::Task<> HighlightSettingsPage::_deleteHighlight(QString id) {
    co_await _highlightServiceLogic->deleteHighlight(id);
}
