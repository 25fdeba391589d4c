#include "vantle/escape_parser.h"

namespace vantle {

// One table of finals for each form; a form or final without an entry is read and ignored.
const FastLookupTable<EscapeParser::Operation>* EscapeParser::csiHandlers(CsiForm form) {
    static const FastLookupTable<Operation> plain = {
        {'@', &EscapeParser::_csiHandleInsertBlankCharacters},
        {'A', &EscapeParser::_csiHandleCursorUp},
        {'B', &EscapeParser::_csiHandleCursorDown},
        {'C', &EscapeParser::_csiHandleCursorForward},
        {'D', &EscapeParser::_csiHandleCursorBackward},
        {'E', &EscapeParser::_csiHandleCursorNextLine},
        {'F', &EscapeParser::_csiHandleCursorPrecedingLine},
        {'G', &EscapeParser::_csiHandleCursorHorizontalAbsolute},
        {'H', &EscapeParser::_csiHandleCursorPosition},
        {'I', &EscapeParser::_csiHandleCursorForwardTabulation},
        {'J', &EscapeParser::_csiHandleEraseDisplay},
        {'K', &EscapeParser::_csiHandleEraseLine},
        {'L', &EscapeParser::_csiHandleInsertLines},
        {'M', &EscapeParser::_csiHandleDeleteLines},
        {'P', &EscapeParser::_csiHandleDelete},
        {'S', &EscapeParser::_csiHandleScrollUp},
        {'T', &EscapeParser::_csiHandleScrollDown},
        {'X', &EscapeParser::_csiHandleEraseCharacters},
        {'Z', &EscapeParser::_csiHandleCursorBackwardTabulation},
        {'b', &EscapeParser::_csiHandleRepeatPreviousCharacter},
        {'c', &EscapeParser::_csiHandleSendDeviceAttributes},
        {'d', &EscapeParser::_csiHandleLinePositionAbsolute},
        {'f', &EscapeParser::_csiHandleCursorPosition},
        {'g', &EscapeParser::_csiHandleClearTabStop},
        {'h', &EscapeParser::_csiHandleAnsiMode},
        {'l', &EscapeParser::_csiHandleAnsiMode},
        {'m', &EscapeParser::_csiHandleSgr},
        {'n', &EscapeParser::_csiHandleDeviceStatusReport},
        {'r', &EscapeParser::_csiHandleSetMargins},
        {'t', &EscapeParser::_csiWindowManipulation},
    };
    // "CSI ? Pm s" and "CSI ? Pm r" (saving and restoring private modes) are ignored: the
    // programs that send them reset what they set before they restore.
    static const FastLookupTable<Operation> question = {
        {'h', &EscapeParser::_csiHandleDecMode},
        {'l', &EscapeParser::_csiHandleDecMode},
    };
    static const FastLookupTable<Operation> greater = {
        {'c', &EscapeParser::_csiHandleSendSecondaryDeviceAttributes},
    };
    static const FastLookupTable<Operation> equals = {
        {'c', &EscapeParser::_csiHandleSendTertiaryDeviceAttributes},
    };
    static const FastLookupTable<Operation> bang = {
        {'p', &EscapeParser::_csiHandleSoftReset},
    };
    switch (form) {
        case CsiForm::plain:
            return &plain;
        case CsiForm::question:
            return &question;
        case CsiForm::greater:
            return &greater;
        case CsiForm::equals:
            return &equals;
        case CsiForm::bang:
            return &bang;
        case CsiForm::none:
            break;
    }
    return nullptr;
}

// Row then column. One parameter is the row (column 1); any other count but two goes home.
void EscapeParser::_csiHandleCursorPosition() {
    switch (_csi.count) {
        case 1:
            _handler.setCursor(0, _csi.params[0].value - 1);
            break;
        case 2:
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
    if (_csi.params[0].value == 5) {
        _handler.sendOperatingStatus();
    } else if (_csi.params[0].value == 6) {
        _handler.sendCursorPosition();
    }
}

void EscapeParser::_csiHandleSetMargins() {
    switch (_csi.count) {
        case 0:
            _handler.setMargins(0, std::nullopt);
            break;
        case 1:
            _handler.setMargins(_csi.params[0].value - 1, std::nullopt);
            break;
        case 2:
            _handler.setMargins(_csi.params[0].value - 1, _csi.params[1].value - 1);
            break;
        default:
            break;
    }
}

void EscapeParser::_csiWindowManipulation() {
    if (_csi.count == 0) {
        return;
    }
    if (_csi.params[0].value == 8 && _csi.count == 3) {
        _handler.resize(_csi.params[2].value, _csi.params[1].value);
    } else if (_csi.params[0].value == 18) {
        _handler.sendSize();
    }
}

}  // namespace vantle
