/*
 * Turns a CSI sequence that has been read into calls on the handler. csiHandler picks the
 * operation from the form and the final; csiDispatch uses it for sequences read through the state
 * tables, and csiWhole for those read in one pass. The operations take their arguments from the
 * shared record _csi, so its last field and its final must be stored before they run. Clearing the
 * record resets the counts but not the parameter values, so count has to be checked before a
 * parameter is used. Rows and columns arrive counted from 1 and are passed on counted from 0.
 */
#include "vantle/escape_parser.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vantle {

namespace {

// The finals 0x40 to 0x7E, 63 of them; 0x7F is excluded.
constexpr int kFinals = 0x7F - 0x40;
constexpr int kForms = 5;  // every CsiForm but none

}  // namespace

// One row of finals for each form, built by the compiler; a form or final without an entry
// is read and ignored.
EscapeParser::Operation EscapeParser::csiHandler(CsiForm form, char32_t final) {
    struct Entry {
        CsiForm form;
        char final;
        Operation operation;
    };
    // "CSI ? Pm s" and "CSI ? Pm r" (saving and restoring private modes) have no entry: the
    // programs that send them reset what they set before they restore.
    static constexpr Entry kEntries[] = {
        {CsiForm::plain, '@', &EscapeParser::_csiHandleInsertBlankCharacters},
        {CsiForm::plain, 'A', &EscapeParser::_csiHandleCursorMove},
        {CsiForm::plain, 'B', &EscapeParser::_csiHandleCursorMove},
        {CsiForm::plain, 'C', &EscapeParser::_csiHandleCursorMove},
        {CsiForm::plain, 'D', &EscapeParser::_csiHandleCursorMove},
        {CsiForm::plain, 'E', &EscapeParser::_csiHandleCursorNextLine},
        {CsiForm::plain, 'F', &EscapeParser::_csiHandleCursorPrecedingLine},
        {CsiForm::plain, 'G', &EscapeParser::_csiHandleCursorHorizontalAbsolute},
        {CsiForm::plain, 'H', &EscapeParser::_csiHandleCursorPosition},
        {CsiForm::plain, 'I', &EscapeParser::_csiHandleCursorForwardTabulation},
        {CsiForm::plain, 'J', &EscapeParser::_csiHandleEraseDisplay},
        {CsiForm::plain, 'K', &EscapeParser::_csiHandleEraseLine},
        {CsiForm::plain, 'L', &EscapeParser::_csiHandleInsertLines},
        {CsiForm::plain, 'M', &EscapeParser::_csiHandleDeleteLines},
        {CsiForm::plain, 'P', &EscapeParser::_csiHandleDelete},
        {CsiForm::plain, 'S', &EscapeParser::_csiHandleScrollUp},
        {CsiForm::plain, 'T', &EscapeParser::_csiHandleScrollDown},
        {CsiForm::plain, 'X', &EscapeParser::_csiHandleEraseCharacters},
        {CsiForm::plain, 'Z', &EscapeParser::_csiHandleCursorBackwardTabulation},
        {CsiForm::plain, 'b', &EscapeParser::_csiHandleRepeatPreviousCharacter},
        {CsiForm::plain, 'c', &EscapeParser::_csiHandleSendDeviceAttributes},
        {CsiForm::plain, 'd', &EscapeParser::_csiHandleLinePositionAbsolute},
        {CsiForm::plain, 'f', &EscapeParser::_csiHandleCursorPosition},
        {CsiForm::plain, 'g', &EscapeParser::_csiHandleClearTabStop},
        {CsiForm::plain, 'h', &EscapeParser::_csiHandleAnsiMode},
        {CsiForm::plain, 'l', &EscapeParser::_csiHandleAnsiMode},
        {CsiForm::plain, 'm', &EscapeParser::_csiHandleSgr},
        {CsiForm::plain, 'n', &EscapeParser::_csiHandleDeviceStatusReport},
        {CsiForm::plain, 'r', &EscapeParser::_csiHandleSetMargins},
        {CsiForm::plain, 't', &EscapeParser::_csiWindowManipulation},
        {CsiForm::question, 'h', &EscapeParser::_csiHandleDecMode},
        {CsiForm::question, 'l', &EscapeParser::_csiHandleDecMode},
        {CsiForm::greater, 'c', &EscapeParser::_csiHandleSendSecondaryDeviceAttributes},
        {CsiForm::equals, 'c', &EscapeParser::_csiHandleSendTertiaryDeviceAttributes},
        {CsiForm::bang, 'p', &EscapeParser::_csiHandleSoftReset},
    };
    using Table = std::array<std::array<Operation, kFinals>, kForms>;
    // Value initialization makes every cell null, and the entries then fill theirs: plain 'm'
    // (0x6D) lands in column 45 of the plain row. As this runs at compile time, an entry whose
    // form or final lies outside the table fails to compile.
    static constexpr Table kTable = [] {
        Table table{};
        for (const Entry& entry : kEntries) {
            table[static_cast<size_t>(entry.form)][entry.final - 0x40] = entry.operation;
        }
        return table;
    }();
    // This form has no row in the table, so it must be caught before the lookup.
    if (form == CsiForm::none) {
        return nullptr;
    }
    // There is no range check: final must be 0x40 to 0x7E, which both callers ensure before they
    // get here.
    return kTable[static_cast<size_t>(form)][final - 0x40];
}

void EscapeParser::csiDispatch(char32_t final) {
    // A separator stores the field before it, but nothing follows the last field, so it is stored
    // here: in "31;4m" the 31 went in at the ";" and the 4 goes in now. Without any digit, count
    // stays 0. If the record is full, the whole sequence is dropped rather than run with a field
    // missing.
    if (_digitSeen && !csiPushField()) {
        return;
    }
    // Set before the operation runs, since several finals can share one operation, as 'h' and 'l'
    // do.
    _csi.final = final;
    if (const Operation operation = csiHandler(csiForm(), final)) {
        (this->*operation)();
    }
}

// The direction of CUU, CUD, CUF and CUB, by final.
void EscapeParser::moveCursor(char32_t final, int n) {
    struct Direction {
        int dx;
        int dy;
    };
    // In the order A, B, C, D, with y growing downwards: 'C' gives index 2, one column to the
    // right. Any other final would index past the end, so callers must pass only these four.
    static constexpr Direction kDirections[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    const Direction& direction = kDirections[final - U'A'];
    _handler.moveCursor(direction.dx * n, direction.dy * n);
}

// Row then column. One parameter is the row (column 1); any other count but two goes home.
void EscapeParser::_csiHandleCursorPosition() {
    switch (_csi.count) {
        case 1:
            _handler.setCursor(0, _csi.params[0].value - 1);
            break;
        case 2:
            // "5;10H" becomes column 9, row 4: the handler takes the column first, the reverse of
            // the sequence.
            _handler.setCursor(_csi.params[1].value - 1, _csi.params[0].value - 1);
            break;
        default:
            _handler.setCursor(0, 0);
            break;
    }
}

void EscapeParser::_csiHandleEraseDisplay() {
    switch (singleParamOrZero()) {
        case 0:
            _handler.eraseDisplayBelow();
            break;
        case 1:
            _handler.eraseDisplayAbove();
            break;
        case 2:
            _handler.eraseDisplay();
            break;
        case 3:
            _handler.eraseScrollbackOnly();
            break;
        default:
            break;
    }
}

void EscapeParser::_csiHandleEraseLine() {
    switch (singleParamOrZero()) {
        case 0:
            _handler.eraseLineRight();
            break;
        case 1:
            _handler.eraseLineLeft();
            break;
        case 2:
            _handler.eraseLine();
            break;
        default:
            break;
    }
}

void EscapeParser::_csiHandleClearTabStop() {
    // Any single value but 0 clears all the stops; no parameter, a 0 or several parameters clear
    // just the one under the cursor.
    if (_csi.count == 1 && _csi.params[0].value != 0) {
        _handler.clearAllTabStops();
    } else {
        _handler.clearTabStopUnderCursor();
    }
}

void EscapeParser::_csiHandleDeviceStatusReport() {
    if (_csi.count == 0) {
        return;
    }
    // Only the first parameter is looked at, and values other than 5 and 6 get no reply.
    if (_csi.params[0].value == 5) {
        _handler.sendOperatingStatus();
    } else if (_csi.params[0].value == 6) {
        _handler.sendCursorPosition();
    }
}

// 0 (or nothing) is the default of each margin: the top row, the bottom row.
void EscapeParser::_csiHandleSetMargins() {
    // Reads the first parameter, so it may be called only when count is at least 1. Both 0 and 1
    // give row 0.
    const auto top = [this] { return std::max(_csi.params[0].value, 1) - 1; };
    switch (_csi.count) {
        case 0:
            _handler.setMargins(0, std::nullopt);
            break;
        case 1:
            _handler.setMargins(top(), std::nullopt);
            break;
        case 2:
            // An empty optional stands for the bottom row, which is not known here. "3;20r" gives
            // 2 and 19; "3;r" has an empty second field, stored as 0, and gives 2 and no bottom.
            _handler.setMargins(top(), _csi.params[1].value == 0
                                           ? std::nullopt
                                           : std::optional<int>(_csi.params[1].value - 1));
            break;
        default:
            break;
    }
}

void EscapeParser::_csiWindowManipulation() {
    if (_csi.count == 0) {
        return;
    }
    // All three fields are required, as a missing one would be read from an earlier sequence. The
    // sequence has rows before columns and resize takes them the other way round: "8;24;80t" calls
    // resize(80, 24).
    if (_csi.params[0].value == 8 && _csi.count == 3) {
        _handler.resize(_csi.params[2].value, _csi.params[1].value);
    } else if (_csi.params[0].value == 18) {
        _handler.sendSize();
    }
}

}  // namespace vantle
