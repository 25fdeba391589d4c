/*
 * Translates code points through the active one of two designated character sets; _translator
 * caches that choice, so whatever changes _designations or _active must end in refresh(), or text
 * keeps going through the old set.
 */
#include "vantle/charset.h"

namespace vantle {

char32_t asciiTranslator(char32_t codePoint) {
    return codePoint;
}

char32_t decSpecialGraphicsTranslator(char32_t codePoint) {
    static constexpr char32_t kGraphics[32] = {
        U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
        U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
        U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
        U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
    };
    if (codePoint < 0x5F || codePoint > 0x7E) {
        return codePoint;
    }
    // The table starts at 0x5F: 'q' (0x71) gives index 18, the horizontal line U+2500.
    return kGraphics[codePoint - 0x5F];
}

void Charset::use(int index) {
    if (index == 0 || index == 1) {
        _active = index;
        refresh();
    }
}

void Charset::designate(int index, char32_t designator) {
    if (index != 0 && index != 1) {
        return;
    }
    if (designator == U'0') {
        _designations[index] = decSpecialGraphicsTranslator;
    } else if (designator == U'B') {
        _designations[index] = asciiTranslator;
    } else {
        // An unknown designator leaves the slot and the translator as they were.
        return;
    }
    refresh();
}

void Charset::save() {
    _savedDesignations = _designations;
    _savedActive = _active;
}

void Charset::restore() {
    _designations = _savedDesignations;
    _active = _savedActive;
    refresh();
}

void Charset::refresh() {
    // A slot that holds nullptr falls back to ASCII, so _translator can be called without a null
    // check.
    _translator = _designations[_active] != nullptr ? _designations[_active] : asciiTranslator;
}

}  // namespace vantle
