/*
 * Shows a pane's current tab in a terminal view and completes commands while the user types.
 * _build() replaces the view when the tab, font or theme changes and wires its callbacks: keys go
 * to handleKeyEvent(), typed text to _onInsertText(), a right click to _showTermClickMenu(). Typed
 * text gathers in _commandPrefix, _filterCommands() turns it into _candidates, and the dropdown
 * lists those, with _selectedIndex at -1 while no row is chosen. The member coroutines may outlast
 * the widget, so they check a QPointer to it after waiting.
 */
#include "view/desktop/term/term_widget.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/logic/config/config_service_logic.h"
#include "core/model/shortcut_command/default_shortcut_command.h"
#include "core/term/directory_tracking.h"
#include "core/term/highlight/highlight_pass.h"
#include "core/term/term_logic.h"
#include "core/term/terminal_text.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/theme/surface_colors.h"
#include "view/common/tinted_menu.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/term/term_pane_actions.h"

#include "vantle/ui/terminal_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Left, top, right and bottom, in that order.
const QMarginsF kPadding(20, 10, 8, 10);
constexpr double kLineHeight = 1.2;
// Where the completion list opens: right of the cursor, below it, or above it for a
// cursor low in the window.
constexpr int kDropdownRight = 30;
constexpr int kDropdownBelow = 20;
constexpr int kDropdownFlipTop = 600;

// The menu's entries in order; each acts on the tab and the text of the click.
struct TermMenuEntry {
    const char16_t* label;
    // Only the assistant entry uses the text of the click; the copy entry reads the selection
    // again when it is chosen.
    void (*choose)(AiState& ai, TermModel& tab, const QString& text);
};
constexpr TermMenuEntry kTermMenuEntries[] = {
    {u"复制", [](AiState&, TermModel& tab, const QString&) { copyTermText(tab); }},
    {u"粘贴", [](AiState&, TermModel& tab, const QString&) { pasteIntoTerm(tab); }},
    {u"全选", [](AiState&, TermModel& tab, const QString&) { selectTermScreen(tab); }},
    {u"问问小K助手", [](AiState& ai, TermModel&, const QString& text) { askAssistant(ai, text); }},
};

// "term_command_tips" switches completion off only when it is stored and false.
bool completionIsOn(const std::shared_ptr<ConfigItem>& item) {
    return !item || item->boolValue() != false;
}

// Takes its arguments by value and never touches the widget, so it can finish after the view that
// reported the selection is gone.
QCoro::Task<> copyOnSelect(std::shared_ptr<ConfigServiceLogic> configs, QString text) {
    if (text.isEmpty()) {
        co_return;
    }
    const std::shared_ptr<ConfigItem> item =
        co_await configs->loadConfig(QStringLiteral("select_copy"));
    // Unlike completion, copying is off while its setting is not stored.
    if (item && item->boolValue() == true) {
        QGuiApplication::clipboard()->setText(text);
    }
}

}  // namespace

TermWidget::TermWidget(int pane, QWidget* parent)
    : QWidget(parent),
      pane(pane),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _state(_logic->state),
      _ai(InstanceRegistry::findOrPut<AiLogic>()->state),
      _configs(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _highlight(InstanceRegistry::findOrPut<HighlightPass>()),
      _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    // Runs detached, so the first view may be built with the default size; _readFontSize() builds
    // again if the stored size differs.
    runDetached(_readFontSize());
    runDetached(_logic->loadFontFamilyTerm());
    // The lambda holds a bare pointer; _highlight keeps the pass alive for as long as the widget
    // exists.
    connect(&_logic->onDataWritten(), &TermOutputEvents::written, this,
            [pass = _highlight.get()] { pass->onOutput(); });
    connect(&_state->currentKey(pane), &ObservableSignal::changed, this, [this] {
        _build();
        takeKeyboard();
    });
    // The map also changes when a background tab opens or closes, so this goes through a check
    // instead of straight to _build().
    connect(pane == 0 ? &_state->leftTabs : &_state->rightTabs, &ObservableSignal::changed, this,
            &TermWidget::_buildWhenTabChanged);
    connect(&_state->termFontFamily, &ObservableSignal::changed, this, &TermWidget::_build);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &TermWidget::_build);
    // New shortcuts are set on the existing view; no rebuild is needed, unlike for the font family
    // and the theme.
    connect(&_state->shortcutMap, &ObservableSignal::changed, this, [this] {
        if (_view) {
            _view->setShortcuts(_state->shortcutMap.get());
        }
    });
    _build();
}

TermWidget::~TermWidget() {
    // The dropdown is created on window(), not on this widget, so it has to be removed here.
    _hideDropdown();
}

// Enter and Backspace are dealt with whether or not the list is open; Escape, Space and the arrows
// have a meaning of their own only while it is. Returning handled keeps the key from the terminal,
// ignored lets it through.
std::optional<vantle::KeyEventResult> TermWidget::handleKeyEvent(vantle::TerminalView&,
                                                                 QKeyEvent& event) {
    using vantle::KeyEventResult;
    // Key-down and key-repeat events only.
    if (event.type() != QEvent::KeyPress) {
        return KeyEventResult::ignored;
    }
    const qsizetype count = _candidates.size();
    switch (event.key()) {
        case Qt::Key_Return:
            if (const std::shared_ptr<TermModel> tab = _state->currentTab(pane)) {
                // Read before Enter is passed on, while the typed line still stands in the buffer.
                processCommand(commandLineOf(tab->terminal->buffer()));
            }
            // -1 means no row is chosen, and then Enter goes to the terminal. The upper bound
            // matters as well, because filtering can shorten the list below the index: index 4
            // with two rows left chooses nothing.
            if (_selectedIndex >= 0 && _selectedIndex < count) {
                _insertCommand(*_candidates.at(_selectedIndex));
                return KeyEventResult::handled;
            }
            resetCommand();
            return KeyEventResult::ignored;
        case Qt::Key_Backspace:
            if (!_commandPrefix.isEmpty()) {
                // Mirrors in the prefix the character that the terminal is about to erase, as the
                // key itself is still passed on.
                _commandPrefix.chop(1);
                runDetached(_filterCommands(_commandPrefix));
                if (_commandPrefix.isEmpty()) {
                    _hideDropdown();
                }
            }
            return KeyEventResult::ignored;
        default:
            break;
    }
    if (!_dropdownEntry) {
        runDetached(_filterCommands(_commandPrefix));
        return KeyEventResult::ignored;
    }
    switch (event.key()) {
        case Qt::Key_Escape:
            resetCommand();
            return KeyEventResult::handled;
        case Qt::Key_Space:
            return KeyEventResult::ignored;
        case Qt::Key_Up:
            // Stops at the first row: from index 0, or from -1 with nothing chosen, Up changes
            // nothing, yet the terminal does not get the key.
            if (count > 0 && _selectedIndex > 0) {
                --_selectedIndex;
                _refreshDropdown();
            }
            return KeyEventResult::handled;
        case Qt::Key_Down:
            // From -1 the first Down chooses row 0. With three rows the index goes -1, 0, 1, 2 and
            // then stays at 2.
            if (count > 0 && _selectedIndex < count - 1) {
                ++_selectedIndex;
                _refreshDropdown();
            }
            return KeyEventResult::handled;
        default:
            runDetached(_filterCommands(_commandPrefix));
            return KeyEventResult::ignored;
    }
}

void TermWidget::resetCommand() {
    _commandPrefix.clear();
    _selectedIndex = -1;
    _hideDropdown();
}

void TermWidget::processCommand(const QString& line) {
    // A line without a cd argument leaves the tracked directory alone.
    if (const std::optional<QString> argument = cdArgument(line)) {
        updateCurrentDirectory(*argument);
    }
}

void TermWidget::updateCurrentDirectory(const QString& argument) {
    if (const std::shared_ptr<TermModel> tab = _state->currentTab(pane)) {
        tab->trackDirectory(argument);
    }
}

// The arguments are taken by value, since the view's callback has returned by the time a suspended
// call goes on.
QCoro::Task<> TermWidget::_onInsertText(QString text, QPoint cursor) {
    const QPointer<TermWidget> self(this);
    // A copy of its own, so the service lives through the wait even if the widget does not.
    const std::shared_ptr<ConfigServiceLogic> configs = _configs;
    const std::shared_ptr<ConfigItem> tips =
        co_await configs->loadConfig(QStringLiteral("term_command_tips"));
    if (!self || !completionIsOn(tips)) {
        co_return;
    }
    // Appended only after the setting is known, so with completion off no prefix builds up.
    self->_commandPrefix += text;
    const bool decided = co_await self->_filterCommands(self->_commandPrefix);
    // False means that a newer filtering took over, completion is off or the widget is gone; in
    // these cases the list is left alone.
    if (!self || !decided) {
        co_return;
    }
    const int count = static_cast<int>(self->_candidates.size());
    if (count == 0) {
        self->_hideDropdown();
        co_return;
    }
    // A cursor at (100, 300) opens the list at (130, 320). At y 600 it still opens below, at 620;
    // from 601 on it opens above, raised by the height of its rows but by no more than the list's
    // maximum height.
    const int y = cursor.y() > kDropdownFlipTop
                      ? cursor.y() - std::min(count * CommandDropdown::kRowHeight,
                                              CommandDropdown::kMaximumHeight)
                      : cursor.y() + kDropdownBelow;
    self->_dropdownOffset = QPoint(cursor.x() + kDropdownRight, y);
    // The filtering has already shown the list at its former offset; this call moves it to the
    // cursor.
    self->_showDropdown();
}

QCoro::Task<bool> TermWidget::_filterCommands(QString prefix) {
    const QPointer<TermWidget> self(this);
    // Numbers the calls so that the latest wins: if call 7 is still waiting when call 8 starts, 7
    // finds the counter at 8 when it resumes and returns false without touching the candidates.
    const uint64_t filtering = ++_filterings;
    const std::shared_ptr<ConfigServiceLogic> configs = _configs;
    const std::shared_ptr<ConfigItem> tips =
        co_await configs->loadConfig(QStringLiteral("term_command_tips"));
    if (!self || filtering != self->_filterings || !completionIsOn(tips)) {
        co_return false;
    }
    if (prefix.isEmpty()) {
        // An empty prefix would match every command, so it closes the list instead. It still
        // returns true, as the outcome is settled.
        self->_hideDropdown();
        self->_candidates.clear();
        co_return true;
    }
    // Blanks around the prefix do not count for the match; _insertCommand() trims in the same way
    // to find where the matched part ends.
    const QString typed = prefix.trimmed();
    QList<ShortcutCommand*> matches;
    for (ShortcutCommand& row : defaultShortcutCommands()) {
        if (row.command().startsWith(typed)) {
            // The candidates point into the catalogue itself, so that updateUsage() on a chosen
            // row changes the entry that later sorts read.
            matches.append(&row);
        }
    }
    self->_candidates = std::move(matches);
    self->_sortCommands();
    if (self->_candidates.isEmpty()) {
        self->_hideDropdown();
    } else {
        self->_showDropdown();
    }
    co_return true;
}

// Most used first, and a missing count is 0: counts of 2, none and 5 come out as 5, 2, none. Equal
// counts are ordered by the latest use.
void TermWidget::_sortCommands() {
    // Rows equal in both keep the catalogue's order.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const ShortcutCommand* a, const ShortcutCommand* b) {
                         const int64_t usesA = a->usageCount().value_or(0);
                         const int64_t usesB = b->usageCount().value_or(0);
                         if (usesA != usesB) {
                             return usesA > usesB;
                         }
                         // A row never used counts as used before every row that was.
                         return a->lastUsed() > b->lastUsed();
                     });
}

void TermWidget::_showDropdown() {
    if (!_dropdownEntry) {
        // A new list opens at its first row, wherever the last one was scrolled to.
        _dropdownScroll.jumpTo(0);
        _dropdownEntry = new CommandDropdown(window(), _dropdownScroll);
    }
    CommandDropdown* list = _dropdownEntry;
    // An open list is reused with the new rows and keeps its scroll position and the chosen index.
    list->setRows({_candidates.begin(), _candidates.end()}, _selectedIndex);
    list->move(_dropdownOffset);
    list->show();
    list->raise();
    // Called after an arrow key: it redraws the rows with the new choice and scrolls to it. It
    // holds the bare list pointer, so it must be dropped together with the list.
    _dropdownRefresh = [this, list] {
        list->setRows({_candidates.begin(), _candidates.end()}, _selectedIndex);
        _dropdownScroll.animateTo(list->offsetOfRow(_selectedIndex));
    };
}

void TermWidget::_hideDropdown() {
    if (_dropdownEntry) {
        // Hidden first, while it still has its shadow: a widget deleted while shown
        // repaints only its own rectangle and leaves the shadow's edge on the window.
        _dropdownEntry->hide();
    }
    // Deleting null does nothing, so this can be called with no list open, as resetCommand() may
    // do.
    delete _dropdownEntry;
    _dropdownEntry = nullptr;
    _dropdownRefresh = nullptr;
    _selectedIndex = -1;
}

void TermWidget::_refreshDropdown() {
    if (_dropdownRefresh) {
        _dropdownRefresh();
    }
}

void TermWidget::_insertCommand(ShortcutCommand& row) {
    const std::shared_ptr<TermModel> tab = _state->currentTab(pane);
    // Counted even when the pane has no tab to paste into.
    row.updateUsage();
    // Only the untyped part is pasted: with "git st" typed, "git status" loses its first 6
    // characters and "atus" goes in. No line end is added, so the user can still edit the line
    // before running it.
    const QString rest = row.command().mid(_commandPrefix.trimmed().size());
    if (tab) {
        tab->terminal->paste(toTerminalText(rest));
    }
    resetCommand();
}

vantle::TerminalTheme TermWidget::termTheme() {
    const AppTheme theme = currentAppTheme();
    // fromRgba() keeps the alpha byte, which the QColor constructor for a QRgb ignores. The cursor
    // and selection colours need it: 0xAA is 170 of 255, about two thirds opaque.
    const auto argb = [](QRgb value) { return QColor::fromRgba(value); };
    vantle::TerminalTheme colors;
    colors.cursor = argb(0xAAAEAFAD);
    colors.selection = argb(0xAAAEAFAD);
    colors.foreground = argb(theme.brightness == Brightness::Dark ? 0xCCFFFFFF : 0xDD000000);
    colors.background = theme.scaffoldBackground;
    colors.black = argb(0xFF000000);
    colors.red = argb(0xFFCD3131);
    colors.green = argb(0xFF0DBC79);
    colors.yellow = argb(0xFFE5E510);
    colors.blue = argb(0xFF2472C8);
    colors.magenta = argb(0xFFBC3FBC);
    colors.cyan = argb(0xFF11A8CD);
    colors.white = argb(0xFFE5E5E5);
    colors.brightBlack = argb(0xFF666666);
    colors.brightRed = argb(0xFFF14C4C);
    colors.brightGreen = argb(0xFF23D18B);
    colors.brightYellow = argb(0xFFF5F543);
    colors.brightBlue = argb(0xFF3B8EEA);
    colors.brightMagenta = argb(0xFFD670D6);
    colors.brightCyan = argb(0xFF29B8DB);
    colors.brightWhite = argb(0xFFFFFFFF);
    colors.searchHitBackground = argb(0xFFFFFF2B);
    colors.searchHitBackgroundCurrent = argb(0xFF31FF26);
    colors.searchHitForeground = argb(0xFF000000);
    return colors;
}

void TermWidget::_buildWhenTabChanged() {
    // Compares with the tab on show, so opening or closing other tabs neither rebuilds the view
    // nor moves the keyboard.
    if (_state->currentTab(pane) != _tab) {
        _build();
        takeKeyboard();
    }
}

void TermWidget::takeKeyboard() {
    if (_view && isVisible()) {
        ModalOverlay::giveKeyboard(_view);
    }
}

void TermWidget::_build() {
    // Read first, because hiding the view below takes its focus away.
    const bool hadFocus = _view && _view->hasFocus();
    if (_view) {
        // The old view may be handling the key that led here: it goes once the event is
        // done, and keeps its tab (terminal and selection) alive until then.
        _layout->removeWidget(_view);
        _view->hide();
        connect(_view, &QObject::destroyed, [tab = _tab] {});
        _view->deleteLater();
        _view = nullptr;
    }
    // Overwritten only after the lambda above has copied the old tab. Without a current tab the
    // method ends with no view, which is why other methods test _view before using it.
    _tab = _state->currentTab(pane);
    if (!_tab) {
        return;
    }
    vantle::TerminalStyle style;
    style.fontSize = _fontSize;
    style.lineHeight = kLineHeight;
    style.fontFamily = _state->termFontFamily.get();
    style.fallbackFamilies = vantle::TerminalStyle::defaultFallbackFamilies();
    // The view works on the tab's own terminal by reference and copies nothing out of it, so _tab
    // must be held for as long as the view is in use.
    auto* view = new vantle::TerminalView(*_tab->terminal, termTheme(), style, this);
    view->setController(_tab->terminalController.get());
    view->setPadding(kPadding);
    view->setFitTerminalToView(true);
    view->setBackgroundAlpha(1);
    view->setMouseCursor(Qt::IBeamCursor);
    view->setCursorType(vantle::TerminalCursorType::block);
    view->setForceCursorVisible(false);
    view->setShortcuts(_state->shortcutMap.get());
    view->setAltScreenWheelAsKeys(true);
    view->onKeyEvent = [this](vantle::TerminalView& target, QKeyEvent& event) {
        return handleKeyEvent(target, event);
    };
    view->onInsertText = [this](const QString& text, const QRectF&, const QRectF& globalCursor) {
        // The view gives screen coordinates; the list is placed in the window's.
        runDetached(_onInsertText(text, window()->mapFromGlobal(globalCursor.topLeft().toPoint())));
    };
    // Captures the service instead of the widget, as copyOnSelect() needs nothing else.
    view->onTextSelected = [configs = _configs](const QString& text) {
        runDetached(copyOnSelect(configs, text));
    };
    view->onSecondaryTapDown = [this](const vantle::TerminalTapDetails& details,
                                      vantle::CellOffset) {
        // The current tab is looked up at the click and handed over, so a later switch does not
        // change which tab the menu acts on.
        runDetached(_showTermClickMenu(details.globalPosition.toPoint(), _state->currentTab(pane)));
    };
    _layout->addWidget(view);
    view->show();
    _view = view;
    // A rebuild does not take the focus from the user's terminal: the fresh view has it
    // when the one it replaces had it.
    if (hadFocus) {
        view->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> TermWidget::_readFontSize() {
    const QPointer<TermWidget> self(this);
    const std::shared_ptr<ConfigServiceLogic> configs = _configs;
    const std::shared_ptr<ConfigItem> item =
        co_await configs->loadConfig(QStringLiteral("term_font_size"));
    if (!item || !self) {
        co_return;
    }
    // Throws when the setting holds no number; _fontSize and the view then stay as they are.
    const double size = termFontSize(*item);
    if (size != self->_fontSize) {
        self->_fontSize = size;
        self->_build();
    }
}

QCoro::Task<> TermWidget::_showTermClickMenu(QPoint globalPosition,
                                             std::shared_ptr<TermModel> tab) {
    if (!tab) {
        co_return;
    }
    const QPointer<TermWidget> self(this);
    // Taken before the wait, so the assistant gets what was selected at the click even if the
    // selection changes meanwhile.
    const QString text = assistantQuestion(*tab);
    const std::shared_ptr<ConfigServiceLogic> configs = _configs;
    const std::shared_ptr<ConfigItem> choice =
        co_await configs->loadConfig(QStringLiteral("right_click_func"));
    // A stored 1 makes the right button paste at once. This needs only the tab, which the
    // coroutine holds, so it works even if the widget has gone; the menu needs the widget.
    if (choice && choice->intValue() == 1) {
        pasteIntoTerm(*tab);
    } else if (self) {
        self->_popUpMenu(globalPosition, text, tab);
    }
}

void TermWidget::_popUpMenu(QPoint globalPosition, const QString& text,
                            std::shared_ptr<TermModel> tab) {
    QMenu* menu = createTintedMenu(this, QStringLiteral("termClickMenu"));
    for (const TermMenuEntry& entry : kTermMenuEntries) {
        const auto choose = entry.choose;
        // popup() returns at once and the entry is chosen later, so each action holds its own
        // copies of the tab, the text and the assistant's state. With this widget as context, the
        // actions no longer fire once it is deleted.
        menu->addAction(QString::fromUtf16(entry.label), this,
                        [ai = _ai, tab, text, choose] { choose(*ai, *tab, text); });
    }
    menu->popup(globalPosition);
}
