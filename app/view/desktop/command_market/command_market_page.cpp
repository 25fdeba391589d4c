/*
 * Keeps the market's widgets in step with the shared CommandMarketState. Search text, category
 * clicks and page clicks go only to CommandMarketLogic; the state's change signals then come back
 * and rebuild the categories, the cards or the page row. The click handlers never mark a button
 * themselves, so what is shown follows the state. The constructor connects the signals, draws the
 * present state once and hooks up the scroll bar last.
 */
#include "view/desktop/command_market/command_market_page.h"

#include "core/command_market/command_market_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "core/i18n/messages.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/indicators/progress_ring.h"
#include "view/desktop/command_market/command_market_dialogs.h"
#include "view/desktop/command_market/command_market_item.h"
#include "view/desktop/command_market/page_buttons.h"
#include "view/desktop/hosts/editor/record_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMarketSearchHeight = 40;
constexpr int kMarketTitlePixelSize = 24;
const QColor kMarketBlue(0x21, 0x96, 0xF3);

// A factor above 1 lifts the dark background and one below 1 dims the light one, which sets the
// page off from the scaffold colour used by the cards and the unchosen buttons.
QColor marketBackground() {
    const AppTheme theme = currentAppTheme();
    return adjustColorBrightness(theme.scaffoldBackground,
                                 theme.brightness == Brightness::Dark ? 1.2 : 0.97);
}

// The chosen button blue with white text; the others on the page background.
void markChoice(QPushButton* button, bool chosen, double otherTextOpacity) {
    const AppTheme theme = currentAppTheme();
    QColor text = theme.scheme.onSurface;
    // The opacity matters only for a button that is not chosen: categories pass 0.6, pages 1.0. A
    // chosen button gets plain white.
    text.setAlphaF(otherTextOpacity);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 8px; padding: 6px 12px; }")
            .arg((chosen ? kMarketBlue : theme.scaffoldBackground).name(QColor::HexArgb),
                 (chosen ? QColor(Qt::white) : text).name(QColor::HexArgb)));
    button->setProperty("chosen", chosen);
}

// takeAt hands the item over, so it has to be deleted here. Deleting an item does not delete its
// widget, which is why the two are handled apart; stretches and spacings have no widget, only the
// item.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later: a tap on one of these buttons is what rebuilds the row.
        if (QWidget* widget = item->widget()) {
            // Until the event loop deletes it, the old button is still a child of the page and
            // would be drawn among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

// _list is null until recordList makes the scroll area below. The layouts and the loading row
// start without a parent and get one as they are put in place.
CommandMarketPage::CommandMarketPage(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<CommandMarketLogic>()),
      _userServiceLogic(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _commandServiceLogic(InstanceRegistry::findOrPut<CommandServiceLogic>()),
      _state(_logic->state),
      _title(new QLabel(this)),
      _searchBox(new QLineEdit(this)),
      _categories(new QHBoxLayout),
      _content(new QStackedWidget(this)),
      _loadingView(new QWidget(_content)),
      _list(nullptr),
      _items(new QVBoxLayout),
      _listLoadingRow(new QWidget),
      _pages(new QHBoxLayout) {
    setObjectName(QStringLiteral("commandMarketPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    _title->setObjectName(QStringLiteral("commandMarketTitle"));
    QFont titleFont = _title->font();
    titleFont.setPixelSize(kMarketTitlePixelSize);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    _title->setText(translate(QStringLiteral("命令市场")));
    connect(&currentLocale(), &ObservableSignal::changed, this,
            [this] { _title->setText(translate(QStringLiteral("命令市场"))); });
    column->addWidget(_title);
    column->addSpacing(15);
    column->addWidget(_buildSearchBox());
    column->addSpacing(10);

    auto* categoryScroll = new QScrollArea(this);
    categoryScroll->setObjectName(QStringLiteral("marketCategories"));
    categoryScroll->setFrameShape(QFrame::NoFrame);
    categoryScroll->setWidgetResizable(true);
    // The strip is 44 pixels high without a vertical bar, so categories that do not fit are
    // reached by scrolling sideways.
    categoryScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categoryScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* categoryRow = new QWidget;
    categoryRow->setLayout(_categories);
    _categories->setContentsMargins(0, 0, 0, 0);
    _categories->setSpacing(8);
    categoryScroll->setWidget(categoryRow);
    categoryScroll->setFixedHeight(44);
    showThrough(categoryScroll);
    column->addWidget(categoryScroll);
    column->addSpacing(10);

    auto* ringColumn = new QVBoxLayout(_loadingView);
    ringColumn->addWidget(new ProgressRing(_loadingView), 0, Qt::AlignCenter);
    _content->addWidget(_loadingView);
    // recordList has to hand back a QScrollArea, as the cast's result is used at once. It also
    // places _items, the layout that later receives the cards.
    _list = qobject_cast<QScrollArea*>(recordList(_items, _content));
    _list->setObjectName(QStringLiteral("marketList"));
    _items->setSpacing(10);
    auto* ringRow = new QHBoxLayout(_listLoadingRow);
    ringRow->addWidget(new ProgressRing(_listLoadingRow), 0, Qt::AlignCenter);
    _content->addWidget(_list);
    column->addWidget(_content, 1);
    column->addSpacing(10);
    _pages->setSpacing(0);
    column->addLayout(_pages);

    connect(&_state->classes, &ObservableSignal::changed, this,
            &CommandMarketPage::_buildCategoryList);
    // A new choice rebuilds the whole row too, because markChoice runs only when a button is made.
    connect(&_state->classId, &ObservableSignal::changed, this,
            &CommandMarketPage::_buildCategoryList);
    connect(&_state->list, &ObservableSignal::changed, this,
            &CommandMarketPage::_buildCommandMarketList);
    // Loading only switches what is visible; the cards are not rebuilt for it.
    connect(&_state->loading, &ObservableSignal::changed, this,
            &CommandMarketPage::_showListOrLoading);
    for (const ObservableSignal* changes : std::initializer_list<const ObservableSignal*>{
             &_state->current, &_state->total, &_state->size}) {
        connect(changes, &ObservableSignal::changed, this,
                &CommandMarketPage::_buildPaginationControls);
    }
    // The signals report later changes only, so whatever the state already holds has to be drawn
    // by hand once.
    _buildCategoryList();
    _buildCommandMarketList();
    _buildPaginationControls();
    // Comes after the first build, so that nothing the bar does during it can overwrite the stored
    // offset.
    _keepListScroll();
}

// The child widgets are deleted in the base class destructor, when connections made with this page
// as context would still be live; they have to be cut here. Cutting _scrollReturn a second time,
// after it has already fired, does nothing.
CommandMarketPage::~CommandMarketPage() {
    // The list's bar falls to 0 as the cards go with the page: that is no scroll of the user.
    disconnect(_scrollFollow);
    disconnect(_scrollReturn);
}

// Two connections share the work: _scrollFollow writes each bar value into the state, and
// _scrollReturn puts the stored one back a single time. With 300 stored and a first maximum of
// 200, setValue stops at 200, and _scrollFollow then stores 200.
void CommandMarketPage::_keepListScroll() {
    QScrollBar* bar = _list->verticalScrollBar();
    _scrollFollow = connect(bar, &QScrollBar::valueChanged, this,
                            [state = _state](int value) { state->listScrollOffset = value; });
    // The offset of the last visit goes back once the cards are laid out and give the bar
    // its range.
    _scrollReturn = connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // A maximum of 0 means there is nothing to scroll yet, so the stored offset waits for a
        // later range.
        if (maximum > 0) {
            // Cut before the value is set, so that later range changes, such as those from rebuilt
            // cards, do not pull the user back to an old position.
            disconnect(_scrollReturn);
            bar->setValue(_state->listScrollOffset);
        }
    });
}

QWidget* CommandMarketPage::_buildSearchBox() {
    const AppTheme theme = currentAppTheme();
    _searchBox->setObjectName(QStringLiteral("marketSearch"));
    _searchBox->setFixedHeight(kMarketSearchHeight);
    _searchBox->setPlaceholderText(QStringLiteral("搜索命令"));
    _searchBox->addAction(coloredIcon(AppIcon::Search, theme.textField.hintColor),
                          QLineEdit::LeadingPosition);
    _searchBox->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px;"
                                             " padding: 0 8px; background: transparent; }")
                                  .arg(theme.textField.hintColor.name(QColor::HexArgb)));
    // Each change of the text goes to the logic, keystroke by keystroke, without waiting for
    // Enter.
    connect(_searchBox, &QLineEdit::textChanged, this,
            [this](const QString& text) { _logic->searchCommandMarket(text); });
    return _searchBox;
}

void CommandMarketPage::_buildCategoryList() {
    clearLayout(_categories);
    for (const CommandMarketClassModel& category : _state->classes.get()) {
        auto* button = new QPushButton(category.name);
        button->setObjectName(QStringLiteral("marketCategory"));
        button->setProperty("classId", QVariant::fromValue<qlonglong>(category.id));
        button->setCursor(Qt::PointingHandCursor);
        markChoice(button, category.id == _state->classId.get(), 0.6);
        // The id is copied, as category refers into a list that the state may have replaced by the
        // time of the click.
        connect(button, &QPushButton::clicked, this,
                [this, id = category.id] { _logic->selectByClassId(id); });
        _categories->addWidget(button);
    }
    // clearLayout removed the old stretch along with the buttons, so each rebuild adds one again
    // to keep the buttons to the left.
    _categories->addStretch(1);
}

void CommandMarketPage::_buildCommandMarketList() {
    // The loading row stays while the cards around it are rebuilt.
    _items->removeWidget(_listLoadingRow);
    clearRows(_items);
    for (const CommandMarketModel& entry : _state->list.get()) {
        auto* item = new CommandMarketItem(entry, _state, _items->parentWidget());
        // The handlers keep a copy of the entry, so a dialog opened from a card does not depend on
        // the list staying the same.
        connect(item, &CommandMarketItem::previewRequested, this,
                [entry] { showCommandMarketPreview(entry); });
        connect(item, &CommandMarketItem::downloadRequested, this,
                [entry] { downloadCommand(entry); });
        connect(item, &CommandMarketItem::removeRequested, this, [entry] { removeCommand(entry); });
        // Goes in just before the layout's last item. With one item left after clearRows, the
        // first card lands at index 0 and the second at 1, so the list's order is kept and that
        // last item stays at the end.
        _items->insertWidget(_items->count() - 1, item);
    }
    // Gives the row its parent on the first build and changes nothing on later ones. Inserted
    // after the loop, the row sits below the cards.
    _listLoadingRow->setParent(_items->parentWidget());
    _items->insertWidget(_items->count() - 1, _listLoadingRow);
    // The choice of view depends on whether the list is empty, so it has to be made again after a
    // new list as well.
    _showListOrLoading();
}

// The large ring shows only while loading with no cards. Loading with cards keeps them and adds
// the ring row below; an empty list that is not loading shows the bare list.
void CommandMarketPage::_showListOrLoading() {
    const bool loading = _state->loading.get();
    _content->setCurrentWidget(_state->list.isEmpty() && loading ? _loadingView : _list);
    _listLoadingRow->setVisible(loading);
}

// Rebuilds the whole row, with a stretch at both ends to centre it and 8 pixels after each button
// or gap.
void CommandMarketPage::_buildPaginationControls() {
    clearLayout(_pages);
    _pages->addStretch(1);
    for (const QString& label : pageButtonLabels(_state->current.get(), _logic->totalPages())) {
        if (label == kPageGap) {
            auto* gap = new QLabel(kPageGap);
            gap->setObjectName(QStringLiteral("marketPageGap"));
            _pages->addWidget(gap);
            _pages->addSpacing(8);
            continue;
        }
        // Labels other than kPageGap have to be plain decimal numbers: "12" becomes page 12 and is
        // written as "12" again, while a text that is no number would become 0.
        _pages->addWidget(_buildPageButton(label.toLongLong()));
        _pages->addSpacing(8);
    }
    _pages->addStretch(1);
}

QPushButton* CommandMarketPage::_buildPageButton(int64_t page) {
    auto* button = new QPushButton(QString::number(page));
    button->setObjectName(QStringLiteral("marketPage"));
    button->setCursor(Qt::PointingHandCursor);
    markChoice(button, page == _state->current.get(), 1.0);
    // A click only asks for the page; the blue moves once the state's current page changes and the
    // row is rebuilt.
    connect(button, &QPushButton::clicked, this, [this, page] { _logic->jumpToPage(page); });
    return button;
}

// Buttons come in layout order. The closing stretch has no widget, and qobject_cast passes that
// null on, so it is skipped.
QList<QPushButton*> CommandMarketPage::categoryButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < _categories->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(_categories->itemAt(i)->widget())) {
            buttons.append(button);
        }
    }
    return buttons;
}

// Gives the texts from left to right, with gaps as kPageGap; the stretches and spacings match
// neither cast and are left out.
QStringList CommandMarketPage::pageRow() const {
    QStringList row;
    for (int i = 0; i < _pages->count(); ++i) {
        QWidget* widget = _pages->itemAt(i)->widget();
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            row.append(button->text());
        } else if (auto* gap = qobject_cast<QLabel*>(widget)) {
            row.append(gap->text());
        }
    }
    return row;
}

// Finds only pages that have a button at the moment, so one hidden behind a gap gives null. The
// pointer is good until the next rebuild, when clearLayout schedules the button for deletion.
QPushButton* CommandMarketPage::pageButton(int64_t page) const {
    for (int i = 0; i < _pages->count(); ++i) {
        auto* button = qobject_cast<QPushButton*>(_pages->itemAt(i)->widget());
        if (button != nullptr && button->text() == QString::number(page)) {
            return button;
        }
    }
    return nullptr;
}

void CommandMarketPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is worked out at each paint, so a changed theme shows with the next repaint.
    painter.fillRect(rect(), marketBackground());
}
