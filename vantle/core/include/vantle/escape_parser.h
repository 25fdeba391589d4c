#pragma once
// Reads the text a host writes into a terminal and turns it into calls on the terminal
// (EscapeHandler): runs of printable characters, control characters, ESC sequences, CSI
// functions. OSC, DCS, SOS, PM and APC strings are read to their end and have no effect.
//
// What it guarantees
// - It is a state machine that resumes where a chunk ended: a sequence cut between writes
//   is finished by the next write without reading anything twice, so time is linear in the
//   input, however the input is cut, and the result does not depend on the cut.
// - Memory is bounded whatever the input: strings are not kept, parameters saturate at
//   kMaxParameterValue, and a CSI sequence with more than kMaxFields parameters and
//   sub-parameters is dropped whole (read to its final, then ignored).
// - Colon sub-parameters stay with their parameter (38:2::r:g:b, 38:5:n, 4:0).
// - A CSI function is named by its final together with its private prefix or intermediate:
//   "CSI > 4 m" is not SGR and "CSI ? 1001 r" is not DECSTBM. A form without a function
//   here is read and ignored whole, as are sequences with two intermediates.
// - Control characters without a meaning here (NUL to ACK, DLE to US apart from ESC), DEL
//   and the C1 range U+0080..U+009F are dropped; nothing of a sequence is printed.
//
// Where it reads input differently from other terminals on purpose (the differential test
// declares each):
// - Inside a CSI sequence every control character, ESC included, is skipped, so that
//   "ESC [ 1 ESC [ 2 H" ends at the second "[" and prints "2H".
// - A character after ESC without a meaning here is dropped with the ESC (ESC ESC), and so
//   is the character after the ESC that ends an OSC or control string. An intermediate
//   other than ( and ) after ESC starts a sequence that is read to its final and dropped
//   whole (ESC # 8, ESC * B).
// - A code point from 0x3A to 0x3F right after "[" is the prefix, a leading ";" included.

#include "vantle/escape_handler.h"
#include "vantle/fast_lookup_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vantle {

class EscapeParser {
public:
    static constexpr int kMaxFields = 32;
    static constexpr int kMaxParameterValue = 0x7FFFFFFF;

    explicit EscapeParser(EscapeHandler& handler) : _handler(handler) {}
    EscapeParser(const EscapeParser&) = delete;
    EscapeParser& operator=(const EscapeParser&) = delete;

    // Processes one chunk; an unfinished sequence at its end waits for the next chunk.
    void write(std::u32string_view text);

    enum class State : uint8_t {
        ground,
        escape,              // after ESC
        charset,             // after ESC ( or ESC ): the designator comes next
        csiEntry,            // after ESC [: a prefix may come
        csiParam,            // parameters until the final
        csiIgnore,           // a CSI sequence too long to keep, read to its final
        oscString,           // after ESC ], until BEL or ESC
        controlString,       // after ESC P, ESC X, ESC ^ or ESC _, until ESC
        stringEscape,        // after the ESC that ends a string: one more character is consumed
        escapeIntermediate,  // after ESC and an intermediate other than ( and ), to the final
    };

private:
    // The CSI sequence being read, reused for every sequence. A parameter owns the
    // sub-parameters written after it with ":".
    struct Parameter {
        int value = 0;
        int firstSub = 0;
        int subCount = 0;
    };
    struct Csi {
        char32_t prefix = 0;        // 0 when there is none
        char32_t intermediate = 0;  // 0 when there is none, kSeveral for more than one
        int count = 0;
        std::array<Parameter, kMaxFields> params{};
        int subTotal = 0;
        std::array<int, kMaxFields> subs{};
        char32_t final = 0;
    };

    static constexpr char32_t kSeveral = 0xFFFFFFFF;

    // The forms that CSI functions take here: no prefix, the private prefixes ? > =, and
    // the intermediate ! of a soft reset. Any other form names no function.
    enum class CsiForm : uint8_t { plain, question, greater, equals, bang, none };

    using Operation = void (EscapeParser::*)();

    static const FastLookupTable<void (EscapeHandler::*)()>& sbcHandlers();
    static const FastLookupTable<Operation>& escHandlers();
    // The function of a CSI form and final (0x40..0x7E), or none.
    static Operation csiHandler(CsiForm form, char32_t final);

    const char32_t* csiScanParameters(const char32_t* p, const char32_t* end);
    // final is A, B, C or D.
    void moveCursor(char32_t final, int n);
    // Reads and runs a CSI sequence from just after its "[" when it is all in the chunk and
    // plain (see the definition); returns where reading goes on, or none to leave it to the
    // state tables.
    const char32_t* csiWhole(const char32_t* p, const char32_t* end);
    void csiClear();
    void csiDigit(char32_t digit);
    void csiSeparator(bool sub);
    void csiIntermediate(char32_t c);
    CsiForm csiForm() const;
    // False when the sequence holds kMaxFields already: it is then dropped.
    bool csiPushField();
    void csiDispatch(char32_t final);
    void escDispatch(char32_t c);

    // "n, default 1": the first parameter, 1 when there is none.
    int paramOrOne() const { return _csi.count > 0 ? _csi.params[0].value : 1; }
    // "n, minimum 1": the same with 0 also read as 1.
    int paramAtLeastOne() const { return paramOrOne() > 0 ? paramOrOne() : 1; }
    // The one parameter of an erase, 0 unless exactly one was given.
    int singleParamOrZero() const { return _csi.count == 1 ? _csi.params[0].value : 0; }

    void _escHandleSaveCursor() { _handler.saveCursor(); }
    void _escHandleRestoreCursor() { _handler.restoreCursor(); }
    void _escHandleIndex() { _handler.index(); }
    void _escHandleNextLine() { _handler.nextLine(); }
    void _escHandleTabSet() { _handler.setTabStop(); }
    void _escHandleReverseIndex() { _handler.reverseIndex(); }
    void _escHandleSetAppKeypadMode() { _handler.setAppKeypadMode(true); }
    void _escHandleResetAppKeypadMode() { _handler.setAppKeypadMode(false); }
    void _escHandleFullReset() { _handler.fullReset(); }

    void _csiHandleInsertBlankCharacters() { _handler.insertBlankChars(paramOrOne()); }
    // CUU, CUD, CUF and CUB, told apart by their final.
    void _csiHandleCursorMove() { moveCursor(_csi.final, paramAtLeastOne()); }
    void _csiHandleCursorNextLine() { _handler.cursorNextLine(paramAtLeastOne()); }
    void _csiHandleCursorPrecedingLine() { _handler.cursorPrecedingLine(paramAtLeastOne()); }
    void _csiHandleCursorHorizontalAbsolute() { _handler.setCursorX(paramAtLeastOne() - 1); }
    void _csiHandleCursorForwardTabulation() { _handler.tabForward(paramAtLeastOne()); }
    void _csiHandleCursorBackwardTabulation() { _handler.tabBackward(paramAtLeastOne()); }
    void _csiHandleCursorPosition();
    void _csiHandleEraseDisplay();
    void _csiHandleEraseLine();
    void _csiHandleInsertLines() { _handler.insertLines(paramOrOne()); }
    void _csiHandleDeleteLines() { _handler.deleteLines(paramOrOne()); }
    void _csiHandleDelete() { _handler.deleteChars(paramOrOne()); }
    void _csiHandleScrollUp() { _handler.scrollUp(paramOrOne()); }
    void _csiHandleScrollDown() { _handler.scrollDown(paramOrOne()); }
    void _csiHandleEraseCharacters() { _handler.eraseChars(paramOrOne()); }
    void _csiHandleRepeatPreviousCharacter() {
        _handler.repeatPreviousCharacter(paramAtLeastOne());
    }
    void _csiHandleSendDeviceAttributes() { _handler.sendPrimaryDeviceAttributes(); }
    void _csiHandleSendSecondaryDeviceAttributes() { _handler.sendSecondaryDeviceAttributes(); }
    void _csiHandleSendTertiaryDeviceAttributes() { _handler.sendTertiaryDeviceAttributes(); }
    void _csiHandleLinePositionAbsolute() { _handler.setCursorY(paramOrOne() - 1); }
    void _csiHandleClearTabStop();
    void _csiHandleAnsiMode();
    void _csiHandleDecMode();
    void _csiHandleSgr();
    void _csiHandleDeviceStatusReport();
    void _csiHandleSetMargins();
    void _csiWindowManipulation();
    void _csiHandleSoftReset() { _handler.softReset(); }

    EscapeHandler& _handler;
    State _state = State::ground;
    Csi _csi;
    int _value = 0;
    bool _digitSeen = false;
    bool _nextIsSub = false;
    int _charsetIndex = 0;
};

}  // namespace vantle
