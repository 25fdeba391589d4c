// TermLogic's start and its key bindings: loading and storing them in the setting
// "shortcuts", and the shortcut table the panes' views use.
#include "core/term/term_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/logic/config/config_service_logic.h"
#include "core/storage/error_log.h"
#include "core/term/shortcut/key_labels.h"
#include "core/term/shortcut/term_shortcuts.h"

#include <stdexcept>

namespace {

const QString kShortcutsSetting = QStringLiteral("shortcuts");

// The log is written in a detached task, so reading the remaining bindings does not wait for the
// file.
void reportSkipped(const QString& why) {
    const QString text = QStringLiteral("Skipped a stored shortcut: ") + why;
    printLine(text);
    runDetached(logErrorToFile(text));
}

// The bindings of the stored setting that can be read and name an action; fails with
// JsonTypeError when the setting holds no JSON array.
QList<ShortcutModel> storedBindings(const ConfigItem& item) {
    const std::optional<QString> text = item.textValue();
    if (!text) {
        throw JsonTypeError("the setting is not a text");
    }
    printLine(*text);
    ShortcutModel::ListReading reading = ShortcutModel::listFromJson(*text);
    // Entries that cannot be read are reported and left out one by one, so a single bad entry does
    // not cost the user the others.
    for (const QString& why : reading.unreadable) {
        reportSkipped(why);
    }
    QList<ShortcutModel> known;
    for (ShortcutModel& binding : reading.bindings) {
        // Unknown names must not get past here: getIntent() throws on them, and
        // generateShortcuts() would then build no table at all.
        if (intentNameOf(binding.name)) {
            known.append(std::move(binding));
        } else {
            reportSkipped(QStringLiteral("Unknown shortcut name: ") + binding.name);
        }
    }
    return known;
}

// The table is derived in full from the list of bindings, so this has to run after each change to
// shortcutModels for the change to reach the views.
void rebuildTable(TermState& state) {
    state.shortcutMap.set(TermLogic::generateShortcuts(state.shortcutModels.get()));
}

// Both parameters are taken by value: the coroutine runs detached and may still need them after
// its caller has returned.
QCoro::Task<> storeBindings(std::shared_ptr<ConfigServiceLogic> configs,
                            QList<ShortcutModel> bindings) {
    co_await configs->updateConfig(kShortcutsSetting,
                                   ShortcutModel::listToJson(bindings).toStdString());
}

}  // namespace

void TermLogic::onStart() {
    // The window the overlay opens over first; a state made before any window shows takes
    // the height when the overlay first opens.
    if (const QWidget* navigator = indexState->navigatorKey;
        navigator != nullptr && navigator->window()->isVisible()) {
        state->overlayHeight.set(kOverlayHeightShare * navigator->window()->height());
    }
    // Detached, so onStart() can return before the font and the shortcuts are loaded.
    runDetached(_onInit());
}

QCoro::Task<> TermLogic::_onInit() {
    QCoro::Task<> loadingFamily = loadFontFamilyTerm();
    co_await std::move(loadingFamily);
    QCoro::Task<> loadingShortcuts = createShortcutsModel();
    co_await std::move(loadingShortcuts);
}

QCoro::Task<> TermLogic::loadFontFamilyTerm() {
    // Local owners of the state and the service, so that nothing after the await goes through this
    // object.
    const std::shared_ptr<TermState> termState = state;
    const std::shared_ptr<ConfigServiceLogic> configs = configService;
    const QString name = QStringLiteral("font_family_term");
    const std::shared_ptr<ConfigItem> item = co_await configs->loadConfig(name);
    if (!item) {
        co_return;
    }
    const std::optional<int64_t> position = item->intValue();
    // The stored position counts from 1: with three options, 1 to 3 are valid, and 2 reads the
    // element at index 1.
    if (!position || !item->options || *position < 1 || *position > item->options->size()) {
        throw std::runtime_error("The setting font_family_term names no font option");
    }
    // Option names are a number, ".", and the family, which may hold dots of its own.
    const QString family = item->options->at(*position - 1)->name.section(u'.', 1);
    // An option named "2.A.B" gives the family "A.B"; one named "1.默认" (default) leaves the
    // state's family empty.
    termState->termFontFamily.set(family == QStringLiteral("默认") ? QString() : family);
}

QCoro::Task<> TermLogic::createShortcutsModel() {
    const std::shared_ptr<TermState> termState = state;
    const std::shared_ptr<ConfigServiceLogic> configs = configService;
    const std::shared_ptr<ConfigItem> item = co_await configs->loadConfig(kShortcutsSetting);
    QList<ShortcutModel> bindings = termState->shortcutModels.get();
    // A missing setting or an empty text counts as never stored, so the defaults are used and
    // written back. A setting that holds no text does enter this branch: storedBindings() then
    // throws JsonTypeError, and the defaults serve without overwriting it.
    if (item && item->textValue() != QString()) {
        try {
            bindings.append(storedBindings(*item));
        } catch (const JsonTypeError& error) {
            // What the user stored stays as it is, to be mended; this run has shortcuts.
            const QString text =
                QStringLiteral("The stored shortcuts cannot be read, the defaults serve: ") +
                QString::fromUtf8(error.what());
            printLine(text);
            runDetached(logErrorToFile(text));
            bindings.append(defaultShortcutModels());
        }
        termState->shortcutModels.replace(bindings);
    } else {
        bindings.append(defaultShortcutModels());
        termState->shortcutModels.replace(bindings);
        // Only this branch writes to the setting; the one above leaves the stored text untouched,
        // even when it skipped some entries.
        runDetached(storeBindings(configs, bindings));
    }
    rebuildTable(*termState);
}

void TermLogic::createShortcuts() {
    rebuildTable(*state);
}

void TermLogic::updateShortcutModel(qsizetype index, ShortcutModel binding) {
    QList<ShortcutModel> bindings = state->shortcutModels.get();
    // Checked before anything changes, so a bad position leaves the list, the table and the stored
    // setting as they were.
    if (index < 0 || index >= bindings.size()) {
        throw std::out_of_range("No shortcut at that position");
    }
    bindings[index] = std::move(binding);
    state->shortcutModels.replace(bindings);
    createShortcuts();
    // The whole list is stored, not just the changed binding. The state and the table already have
    // the change by now, whether or not the write has finished.
    runDetached(storeBindings(configService, state->shortcutModels.get()));
}

// Builds the table binding by binding in list order. A binding without a key, or whose label no
// known key has, adds nothing and raises no error; an unknown name throws through getIntent().
vantle::TerminalShortcuts TermLogic::generateShortcuts(const QList<ShortcutModel>& bindings) {
    vantle::TerminalShortcuts table;
    for (const ShortcutModel& binding : bindings) {
        if (binding.targetKey.isEmpty()) {
            continue;
        }
        const std::optional<Qt::Key> key = keyOfUpperLabel(binding.targetKey);
        if (!key) {
            continue;
        }
        const vantle::TerminalIntent intent = getIntent(binding.name);
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ControlModifier, binding.isCtrlEnabled);
        modifiers.setFlag(Qt::ShiftModifier, binding.isShiftEnabled);
        modifiers.setFlag(Qt::AltModifier, binding.isAltEnabled);
        // Ctrl+Shift with "=" is entered twice, with Key_Equal and with Key_Plus, as either may be
        // reported. Without Shift only the key itself is entered, so Alt with "TAB" does not add
        // Key_Backtab.
        const QList<Qt::Key> reported =
            binding.isShiftEnabled ? keysReportedWithShift(*key) : QList<Qt::Key>{*key};
        for (const Qt::Key qtKey : reported) {
            const QKeyCombination combination(modifiers, qtKey);
            // When two bindings share a combination, the one earlier in the list keeps it.
            if (!table.contains(combination)) {
                table.insert(combination, intent);
            }
        }
    }
    return table;
}

vantle::TerminalIntent TermLogic::getIntent(const QString& name) {
    const std::optional<QString> intent = intentNameOf(name);
    if (!intent) {
        throw std::invalid_argument(("Unknown shortcut name: " + name).toStdString());
    }
    return {*intent};
}
