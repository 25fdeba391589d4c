/*
 * Finds the record of a keytab that fits a pressed key, and writes keytabs back as text. A lookup
 * is first flattened into one truth value per KeytabMode, so that matching a record is a loop over
 * its conditions. Records are tried in order and the first fit wins, so a specific record has to
 * stand before a general one for the same key.
 */
#include "vantle/keytab.h"

namespace vantle {
namespace {

using ModeValues = std::array<bool, kKeytabModeCount>;

// Here anyMod is derived from the other fields: it holds when at least one of alt, control and
// shift does.
ModeValues modeValues(const KeytabLookup& lookup) {
    ModeValues values{};
    const auto set = [&values](KeytabMode mode, bool value) {
        values[static_cast<std::size_t>(mode)] = value;
    };
    set(KeytabMode::alt, lookup.alt);
    set(KeytabMode::control, lookup.control);
    set(KeytabMode::shift, lookup.shift);
    set(KeytabMode::anyMod, lookup.alt || lookup.control || lookup.shift);
    set(KeytabMode::ansi, lookup.ansi);
    set(KeytabMode::appScreen, lookup.appScreen);
    set(KeytabMode::keyPad, lookup.keyPad);
    set(KeytabMode::appCuKeys, lookup.appCuKeys);
    set(KeytabMode::appKeyPad, lookup.appKeyPad);
    set(KeytabMode::newLine, lookup.newLine);
    set(KeytabMode::mac, lookup.mac);
    return values;
}

bool isSingleModifier(std::size_t mode) {
    return mode == static_cast<std::size_t>(KeytabMode::alt) ||
           mode == static_cast<std::size_t>(KeytabMode::control) ||
           mode == static_cast<std::size_t>(KeytabMode::shift);
}

bool conditionsHold(const KeytabRecord& record, const ModeValues& values) {
    // A condition on anyMod, wanted or unwanted, replaces those on single modifiers: a record with
    // +anyMod and -shift still fits while shift is held.
    const bool anyModGiven = record.condition(KeytabMode::anyMod).has_value();
    for (std::size_t mode = 0; mode < kKeytabModeCount; ++mode) {
        const std::optional<bool>& wanted = record.conditions[mode];
        // An unset condition accepts either value, so a record without conditions fits its key in
        // every state.
        if (!wanted || (anyModGiven && isSingleModifier(mode))) {
            continue;
        }
        if (*wanted != values[mode]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::u32string KeytabAction::unescapedValue() const {
    if (type == KeytabActionType::input) {
        return keytabUnescape(value);
    }
    // Operation names are read as ASCII word characters by the tokenizer, so they need no
    // decoding.
    return std::u32string(value.begin(), value.end());
}

const KeytabRecord* Keytab::find(TerminalKey key, const KeytabLookup& lookup) const {
    const ModeValues values = modeValues(lookup);
    for (const KeytabRecord& record : records) {
        if (record.key == key && conditionsHold(record, values)) {
            return &record;
        }
    }
    return nullptr;
}

std::string toString(const KeytabAction& action) {
    return action.type == KeytabActionType::input ? "\"" + action.value + "\"" : action.value;
}

std::string toString(const KeytabRecord& record) {
    // Conditions come out in the order of KeytabMode, whatever order the source had, and unset
    // ones are left out.
    std::string text = record.keyName + " ";
    for (std::size_t mode = 0; mode < kKeytabModeCount; ++mode) {
        if (const std::optional<bool>& wanted = record.conditions[mode]) {
            text += *wanted ? '+' : '-';
            text += kKeytabModeWords[mode];
        }
    }
    return text + " : " + toString(record.action);
}

std::string toString(const Keytab& keytab) {
    std::string text = "keyboard \"" + keytab.name.value_or("") + "\"\n";
    for (const KeytabRecord& record : keytab.records) {
        text += toString(record) + "\n";
    }
    return text;
}

}  // namespace vantle
