#pragma once
// The G0/G1 character-set state of a screen buffer: which translator each set holds,
// which set is active, and a saved copy for save/restore cursor.

#include <array>

namespace vantle {

using CharsetTranslator = char32_t (*)(char32_t);

// The identity.
char32_t asciiTranslator(char32_t codePoint);
// DEC Special Graphics: the 32 code points 0x5F..0x7E become line-drawing and symbol
// characters; every other code point passes unchanged.
char32_t decSpecialGraphicsTranslator(char32_t codePoint);

class Charset {
public:
    char32_t translate(char32_t codePoint) const {
        return isAscii() ? codePoint : _translator(codePoint);
    }
    // The active set changes nothing.
    bool isAscii() const { return _translator == asciiTranslator; }
    // Makes set 0 (G0, shift in) or 1 (G1, shift out) the active one; other indexes are
    // ignored.
    void use(int index);
    // Puts the translator that `designator` names ('0' DEC Special Graphics, 'B' ASCII)
    // into set 0 or 1; an unknown designator or index changes nothing.
    void designate(int index, char32_t designator);
    void save();
    void restore();
    // ASCII in both sets, G0 active, and the same saved.
    void reset() { *this = Charset{}; }

    int active() const { return _active; }

private:
    void refresh();

    std::array<CharsetTranslator, 2> _designations{};  // none where null
    int _active = 0;
    std::array<CharsetTranslator, 2> _savedDesignations{};
    int _savedActive = 0;
    CharsetTranslator _translator = asciiTranslator;
};

}  // namespace vantle
