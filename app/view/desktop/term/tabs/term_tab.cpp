/*
 * Lays out one pane's strip of tab chips and buttons and renews it as a whole when something it
 * shows changes. Clicks do not alter the strip directly: they write to shared state or call
 * `TermLogic`, an observable's signal comes back, and `_rebuild` makes the chips anew.
 * `_fitChipArea` then sets the height from the lines the chips need, and does so again on each
 * resize. Pane 0 is the left one and has the menu button and the full right-click menu.
 */
#include "view/desktop/term/tabs/term_tab.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/index/index_logic.h"
#include "core/index/index_state.h"
#include "core/menu/menu_logic.h"
#include "core/term/term_logic.h"
#include "view/common/flow_layout.h"
#include "view/common/icons/app_icons.h"
#include "view/common/tinted_menu.h"
#include "view/desktop/term/quick_connect/fast_connect_overlay.h"
#include "view/desktop/term/tabs/term_chip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr int kStripMargin = 5;
// Room at the right for the window's caption buttons while nothing else lies there.
constexpr int kRightRoomAlone = 100;
constexpr int kRightRoom = 20;
constexpr int kChipSpacing = 8;
constexpr int kLineSpacing = 4;
constexpr int kButtonIconSize = 20;
// The chip area grows with its lines up to three, then scrolls.
constexpr int kMaxChipLines = 3;
// One chip's 32 pixels plus the 4 its close button reaches above it; it has to follow `TermChip`
// if those change.
constexpr int kChipLineHeight = 36;

// A chip's menu: label, whether the right pane offers it, and the operation on the tab.
struct TabMenuEntry {
    const char16_t* label;
    bool inRightPane;
    // A plain function pointer suffices because the lambdas capture nothing, which also lets the
    // table be `constexpr`; logic and tab id are handed in at the call.
    void (*run)(TermLogic& logic, const QString& id);
};
constexpr TabMenuEntry kTabMenu[] = {
    {u"关闭", true, [](TermLogic& logic, const QString& id) { logic.closeTerm(id); }},
    {u"关闭其他标签", false,
     [](TermLogic& logic, const QString& id) { logic.closeOtherTerms(id); }},
    {u"复制为新标签", false, [](TermLogic& logic, const QString& id) { logic.copyTerm(id); }},
    {u"复制IP地址", false, [](TermLogic& logic, const QString& id) { logic.copyIp(id); }},
    {u"分屏到右侧", false, [](TermLogic& logic, const QString& id) { logic.splitTerm(id); }},
};

QToolButton* stripButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    return button;
}

}  // namespace

TermTab::TermTab(int pane, QWidget* parent)
    : QWidget(parent),
      pane(pane),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _state(_logic->state),
      _index(_logic->indexState),
      _row(new QHBoxLayout(this)),
      _addButton(stripButton(this, QStringLiteral("termTabAdd"))),
      _chipArea(new QScrollArea(this)) {
    InstanceRegistry::findOrPut<MenuLogic>();
    setObjectName(QStringLiteral("termTab:%1").arg(pane));
    _row->setSpacing(0);
    // Other panes go without this button, hence the null test in `_rebuild`.
    if (pane == 0) {
        _menuButton = stripButton(this, QStringLiteral("termTabMenu"));
        _row->addWidget(_menuButton, 0, Qt::AlignTop);
        connect(_menuButton, &QToolButton::clicked, this, [index = _index] {
            index->menuWidth.set(index->menuWidth.get() != 0 ? 0 : kMenuOpenWidth);
        });
    }
    _row->addWidget(_addButton, 0, Qt::AlignTop);
    connect(_addButton, &QToolButton::clicked, this, [] { showFastConnectWidget(); });
    _row->addSpacing(kStripMargin);
    _chipArea->setFrameShape(QFrame::NoFrame);
    _chipArea->setWidgetResizable(true);
    _chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _chipArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _chipArea->viewport()->setAutoFillBackground(false);
    _row->addWidget(_chipArea, 1);

    const auto rebuild = [this] { _rebuild(); };
    connect(pane == 0 ? &_state->leftTabs : &_state->rightTabs, &ObservableSignal::changed, this,
            rebuild);
    connect(&_state->currentKey(pane), &ObservableSignal::changed, this, rebuild);
    // Either pane's strip watches the right tabs and the right panel, because both decide the
    // margin that `_rebuild` leaves at the right.
    connect(&_state->rightTabs, &ObservableSignal::changed, this, rebuild);
    connect(&_state->rightPanelWidth, &ObservableSignal::changed, this, rebuild);
    connect(&_index->menuWidth, &ObservableSignal::changed, this, rebuild);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, rebuild);
    _rebuild();
}

QStringList TermTab::menuLabels() const {
    QStringList labels;
    for (const TabMenuEntry& entry : kTabMenu) {
        // The same filter as in `_showRightClickMenu`, so these labels match the menu: five for
        // pane 0, one for the right pane. A change to one filter belongs in the other too.
        if (pane == 0 || entry.inRightPane) {
            labels.append(QString::fromUtf16(entry.label));
        }
    }
    return labels;
}

void TermTab::_rebuild() {
    const AppTheme theme = currentAppTheme();
    // The margin is 100 pixels only with no right tabs and a panel width of 0; one open right tab
    // is enough to bring it down to 20.
    const bool roomForCaption = _state->rightTabs.isEmpty() && _state->rightPanelWidth.get() == 0;
    _row->setContentsMargins(kStripMargin, kStripMargin,
                             roomForCaption ? kRightRoomAlone : kRightRoom, kStripMargin);
    if (_menuButton != nullptr) {
        _menuButton->setIcon(
            coloredIcon(_index->menuWidth.get() > 0 ? AppIcon::ChevronLeft : AppIcon::Menu,
                        theme.iconColor, kButtonIconSize));
    }
    _addButton->setIcon(coloredIcon(AppIcon::Add, theme.iconColor, kButtonIconSize));

    // The old chips may be handling the click that led here: they go once it is done.
    if (_chips != nullptr) {
        // `setWidget` deletes a widget the area still holds, so the old one is taken out first;
        // otherwise its chips would die in the middle of their own click.
        _chipArea->takeWidget();
        _chips->hide();
        _chips->deleteLater();
    }
    _chips = new QWidget;
    _chips->setAutoFillBackground(false);
    auto* flow = new FlowLayout(_chips, kChipSpacing, kLineSpacing);
    const auto& tabs = pane == 0 ? _state->leftTabs : _state->rightTabs;
    const QString current = _state->currentKey(pane).get();
    for (const auto& [id, tab] : tabs.entries()) {
        auto* chip = new TermChip(tab->host->name, id == current, _chips);
        chip->setObjectName(QStringLiteral("termChip:") + id);
        flow->addWidget(chip);
        // Writes the key only. The change signal leads back to `_rebuild`, which creates the chip
        // with this id as the selected one.
        connect(chip, &TermChip::chosen, this,
                [state = _state, pane = pane, id] { state->currentKey(pane).set(id); });
        connect(chip, &TermChip::closeClicked, this, [this, id] { _closeWithButton(id); });
        connect(chip, &TermChip::menuRequested, this,
                [this, id](QPoint at) { _showRightClickMenu(id, at); });
    }
    // Set after the layout is in place, since a layout given to the widget later would leave it
    // invisible in the scroll area.
    _chipArea->setWidget(_chips);
    _fitChipArea();
    update();
}

void TermTab::_fitChipArea() {
    if (_chips == nullptr) {
        return;
    }
    // The area may have no width before it is first laid out; 1 keeps the height request
    // meaningful.
    const int width = std::max(1, _chipArea->width());
    const int wanted = _chips->layout()->heightForWidth(width);
    // Held between 36 and 108 pixels: a wanted 76 is kept, 150 becomes 108 and scrolls, and a
    // strip without chips still keeps one line.
    _chipArea->setFixedHeight(std::clamp(wanted, kChipLineHeight, kMaxChipLines * kChipLineHeight));
}

void TermTab::_closeWithButton(const QString& id) {
    // The strip may be rebuilt or the page replaced by what follows: nothing here touches
    // `this` after the close.
    const std::shared_ptr<TermLogic> logic = _logic;
    logic->closeTerm(id);
    // Looked at after the close, so it tells whether that was the last tab of both panes. If so,
    // the hosts page is shown and the side menu opened. The right-click entries call `TermLogic`
    // directly and do not pass through here.
    if (logic->state->leftTabs.isEmpty() && logic->state->rightTabs.isEmpty()) {
        InstanceRegistry::findOrPut<MenuLogic>()->selectMenu(QStringLiteral("hosts"));
        InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/hosts"));
        logic->indexState->menuWidth.set(kMenuOpenWidth);
    }
}

void TermTab::_showRightClickMenu(const QString& id, QPoint globalPosition) {
    QMenu* menu = createTintedMenu(this, QStringLiteral("termTabMenu:%1").arg(pane));
    for (const TabMenuEntry& entry : kTabMenu) {
        if (pane == 0 || entry.inRightPane) {
            const auto run = entry.run;
            // With `this` as context an entry is disconnected if the strip is destroyed. The
            // lambda itself uses only its own share of the logic, its function pointer and its
            // copy of the id.
            menu->addAction(QString::fromUtf16(entry.label), this,
                            [logic = _logic, run, id] { run(*logic, id); });
        }
    }
    menu->popup(globalPosition);
}

void TermTab::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    // A theme may leave the bar colour unset, which shows as an invalid `QColor`; the primary
    // colour then takes its place.
    const QColor bar =
        theme.appBar.background.isValid() ? theme.appBar.background : theme.primaryColor;
    QPainter(this).fillRect(rect(), bar);
}

void TermTab::resizeEvent(QResizeEvent*) {
    // A new width can change how many lines the chips wrap to, and with it the height.
    _fitChipArea();
}
