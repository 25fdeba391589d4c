#include "vantle/escape_parser.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle {
namespace {

using State = EscapeParser::State;

enum class Action : uint8_t {
    none,
    execute,          // a control character of _sbcHandlers
    escDispatch,      // the character after ESC, looked up in _escHandlers
    selectG0,         // ESC (
    selectG1,         // ESC )
    designate,        // the designator after ESC ( or ESC )
    csiEnter,         // ESC [
    csiPrefix,        // 0x3A..0x3F right after "["
    csiIntermediate,  // 0x20..0x2F
    csiDigit,         // 0..9
    csiSeparator,     // ;
    csiSubSeparator,  // :
    csiDispatch,      // the final, 0x40..0x7E
};

// One entry covers every code point from kAbove on; below it each code point has its own.
constexpr char32_t kAbove = 0xA0;
constexpr size_t kTableSize = kAbove + 1;

struct Range {
    char32_t first;
    char32_t last;
    Action action;
    State next;
};

struct Transition {
    Action action = Action::none;
    State next = State::ground;
};

using Table = std::array<Transition, kTableSize>;

// The ranges of a state must cover 0x00..kAbove exactly once, in order; anything else
// fails to compile.
template <size_t N>
constexpr Table buildTable(const Range (&ranges)[N]) {
    Table table{};
    char32_t expected = 0;
    for (const Range& range : ranges) {
        if (range.first != expected || range.last < range.first || range.last > kAbove) {
            throw "ranges must be contiguous";
        }
        for (char32_t c = range.first; c <= range.last; ++c) {
            table[c] = {range.action, range.next};
        }
        expected = range.last + 1;
    }
    if (expected != kAbove + 1) {
        throw "ranges must reach kAbove";
    }
    return table;
}

// clang-format off
constexpr Range kGround[] = {
    {0x00, 0x07,   Action::none,    State::ground},   // NUL .. ACK; BEL rings no bell here
    {0x08, 0x0F,   Action::execute, State::ground},   // BS HT LF VT FF CR SO SI
    {0x10, 0x1A,   Action::none,    State::ground},   // DLE .. SUB
    {0x1B, 0x1B,   Action::none,    State::escape},   // ESC
    {0x1C, 0x1F,   Action::none,    State::ground},   // FS .. US
    {0x20, 0x7E,   Action::none,    State::ground},   // printable: taken by the run scan
    {0x7F, 0x9F,   Action::none,    State::ground},   // DEL and C1
    {0xA0, kAbove, Action::none,    State::ground},   // printable: taken by the run scan
};

constexpr Range kEscape[] = {
    {0x00, 0x1F,   Action::none,        State::ground},         // dropped with the ESC
    {0x20, 0x27,   Action::none,        State::escapeIntermediate},  // SP ! " # $ % & '
    {0x28, 0x28,   Action::selectG0,    State::charset},        // (
    {0x29, 0x29,   Action::selectG1,    State::charset},        // )
    {0x2A, 0x2F,   Action::none,        State::escapeIntermediate},  // * + , - . /
    {0x30, 0x4F,   Action::escDispatch, State::ground},         // 7 8 = > D E H M
    {0x50, 0x50,   Action::none,        State::controlString},  // P: DCS
    {0x51, 0x57,   Action::escDispatch, State::ground},
    {0x58, 0x58,   Action::none,        State::controlString},  // X: SOS
    {0x59, 0x5A,   Action::escDispatch, State::ground},
    {0x5B, 0x5B,   Action::csiEnter,    State::csiEntry},       // [
    {0x5C, 0x5C,   Action::escDispatch, State::ground},
    {0x5D, 0x5D,   Action::none,        State::oscString},      // ]
    {0x5E, 0x5F,   Action::none,        State::controlString},  // ^: PM, _: APC
    {0x60, 0x7E,   Action::escDispatch, State::ground},
    {0x7F, kAbove, Action::none,        State::ground},
};

constexpr Range kCharset[] = {
    {0x00, kAbove, Action::designate, State::ground},
};

constexpr Range kCsiEntry[] = {
    {0x00, 0x1F,   Action::none,            State::csiParam},  // controls, ESC
    {0x20, 0x2F,   Action::csiIntermediate, State::csiParam},
    {0x30, 0x39,   Action::csiDigit,        State::csiParam},
    {0x3A, 0x3F,   Action::csiPrefix,       State::csiParam},  // : ; < = > ?
    {0x40, 0x7E,   Action::csiDispatch,     State::ground},
    {0x7F, kAbove, Action::none,            State::csiParam},
};

constexpr Range kCsiParam[] = {
    {0x00, 0x1F,   Action::none,            State::csiParam},  // controls, ESC
    {0x20, 0x2F,   Action::csiIntermediate, State::csiParam},
    {0x30, 0x39,   Action::csiDigit,        State::csiParam},
    {0x3A, 0x3A,   Action::csiSubSeparator, State::csiParam},  // :
    {0x3B, 0x3B,   Action::csiSeparator,    State::csiParam},  // ;
    {0x3C, 0x3F,   Action::none,            State::csiParam},  // < = > ? after the start
    {0x40, 0x7E,   Action::csiDispatch,     State::ground},
    {0x7F, kAbove, Action::none,            State::csiParam},
};

constexpr Range kCsiIgnore[] = {
    {0x00, 0x3F,   Action::none, State::csiIgnore},
    {0x40, 0x7E,   Action::none, State::ground},
    {0x7F, kAbove, Action::none, State::csiIgnore},
};

constexpr Range kOscString[] = {
    {0x00, 0x06,   Action::none, State::oscString},
    {0x07, 0x07,   Action::none, State::ground},        // BEL ends it
    {0x08, 0x1A,   Action::none, State::oscString},
    {0x1B, 0x1B,   Action::none, State::stringEscape},  // ESC ends it
    {0x1C, kAbove, Action::none, State::oscString},
};

constexpr Range kControlString[] = {
    {0x00, 0x1A,   Action::none, State::controlString},
    {0x1B, 0x1B,   Action::none, State::stringEscape},  // ESC ends it
    {0x1C, kAbove, Action::none, State::controlString},
};

constexpr Range kStringEscape[] = {
    {0x00, kAbove, Action::none, State::ground},  // the "\" of ST, or whatever came instead
};

// No function here has an intermediate: the sequence is read to its final and dropped whole,
// so that nothing of it is printed.
constexpr Range kEscapeIntermediate[] = {
    {0x00, 0x1F,   Action::none, State::ground},              // dropped with the ESC
    {0x20, 0x2F,   Action::none, State::escapeIntermediate},  // more intermediates
    {0x30, 0x7E,   Action::none, State::ground},              // the final
    {0x7F, kAbove, Action::none, State::ground},
};
// clang-format on

// Indexed by State.
constexpr std::array<Table, 10> kTables = {
    buildTable(kGround),       buildTable(kEscape),
    buildTable(kCharset),      buildTable(kCsiEntry),
    buildTable(kCsiParam),     buildTable(kCsiIgnore),
    buildTable(kOscString),    buildTable(kControlString),
    buildTable(kStringEscape), buildTable(kEscapeIntermediate),
};
static_assert(static_cast<size_t>(State::escapeIntermediate) + 1 == kTables.size());

constexpr bool isPrintable(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

#if defined(__SSE2__)
// Two bits for each of the eight code points at p that is not printable. Packed to 16 bits
// with signed saturation, every code point from 0x7FFF up (0x80000000 and above included,
// which pack to 0x8000) stays printable, and the two ranges that are not are each one
// unsigned comparison: c < 0x20, and c - 0x7F < 0x21.
int nonPrintableMask(const char32_t* p) {
    const __m128i c = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)));
    const __m128i zero = _mm_setzero_si128();
    // A saturating subtraction of n - 1 leaves 0 exactly for the values below n.
    const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x1F)), zero);
    const __m128i c1 = _mm_cmpeq_epi16(
        _mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16(0x7F)), _mm_set1_epi16(0x20)), zero);
    return _mm_movemask_epi8(_mm_or_si128(control, c1));
}
#endif

// The end of the run of printable characters from p. Host output between two sequences is
// mostly a few characters: eight at a time, the end of such a run is found without a loop
// whose count the processor has to guess.
const char32_t* printableRunEnd(const char32_t* p, const char32_t* end) {
#if defined(__SSE2__)
    // Sequences often follow each other, or a line end a sequence: no run at all costs no
    // vector work.
    if (p == end || !isPrintable(*p)) {
        return p;
    }
    for (; end - p >= 8; p += 8) {
        const int stops = nonPrintableMask(p);
        if (stops != 0) {
            return p + std::countr_zero(static_cast<unsigned>(stops)) / 2;
        }
    }
#endif
    while (p < end && isPrintable(*p)) {
        ++p;
    }
    return p;
}

// A parameter of one or two digits from p, the first known to be one, read without a
// branch on its length; the character after it. The length is a factor rather than a
// condition, which the compiler would turn back into a branch that the random lengths of
// a redraw defeat.
const char32_t* readShortParameter(const char32_t* p, int& value) {
    const uint32_t first = p[0] - U'0';
    const uint32_t second = p[1] - U'0';
    const uint32_t two = second < 10;
    value = static_cast<int>(first + two * (first * 9 + second));
    return p + 1 + two;
}

constexpr bool isDigit(char32_t c) {
    return c - U'0' < 10;
}

}  // namespace

const FastLookupTable<void (EscapeHandler::*)()>& EscapeParser::sbcHandlers() {
    static const FastLookupTable<void (EscapeHandler::*)()> table = {
        {0x08, &EscapeHandler::backspaceReturn}, {0x09, &EscapeHandler::tab},
        {0x0A, &EscapeHandler::lineFeed},        {0x0B, &EscapeHandler::lineFeed},
        {0x0C, &EscapeHandler::lineFeed},        {0x0D, &EscapeHandler::carriageReturn},
        {0x0E, &EscapeHandler::shiftOut},        {0x0F, &EscapeHandler::shiftIn},
    };
    return table;
}

const FastLookupTable<EscapeParser::Operation>& EscapeParser::escHandlers() {
    static const FastLookupTable<Operation> table = {
        {'7', &EscapeParser::_escHandleSaveCursor},
        {'8', &EscapeParser::_escHandleRestoreCursor},
        {'D', &EscapeParser::_escHandleIndex},
        {'E', &EscapeParser::_escHandleNextLine},
        {'H', &EscapeParser::_escHandleTabSet},
        {'M', &EscapeParser::_escHandleReverseIndex},
        {'=', &EscapeParser::_escHandleSetAppKeypadMode},
        {'>', &EscapeParser::_escHandleResetAppKeypadMode},
        {'c', &EscapeParser::_escHandleFullReset},
    };
    return table;
}

void EscapeParser::write(std::u32string_view text) {
    const char32_t* p = text.data();
    const char32_t* const end = p + text.size();
    while (p < end) {
        if (_state == State::ground) {
            const char32_t* const run = p;
            p = printableRunEnd(p, end);
            if (p != run) {
                _handler.writeText({run, static_cast<size_t>(p - run)});
                if (p == end) {
                    return;
                }
            }
            if (*p == 0x1B && end - p > 2 && p[1] == U'[') {
                if (const char32_t* next = csiWhole(p + 2, end)) {
                    p = next;
                    continue;
                }
            }
        }
        const char32_t c = *p++;
        const Transition& transition = kTables[static_cast<size_t>(_state)][std::min(c, kAbove)];
        _state = transition.next;
        switch (transition.action) {
            case Action::none:
                break;
            case Action::execute:
                (_handler.*(*sbcHandlers()[static_cast<int>(c)]))();
                break;
            case Action::escDispatch:
                escDispatch(c);
                break;
            case Action::selectG0:
                _charsetIndex = 0;
                break;
            case Action::selectG1:
                _charsetIndex = 1;
                break;
            case Action::designate:
                _handler.designateCharset(_charsetIndex, c);
                break;
            case Action::csiEnter:
                csiClear();
                break;
            case Action::csiPrefix:
                _csi.prefix = c;
                break;
            case Action::csiIntermediate:
                csiIntermediate(c);
                break;
            case Action::csiDigit:
                csiDigit(c);
                p = csiScanParameters(p, end);
                break;
            case Action::csiSeparator:
                csiSeparator(false);
                p = csiScanParameters(p, end);
                break;
            case Action::csiSubSeparator:
                csiSeparator(true);
                p = csiScanParameters(p, end);
                break;
            case Action::csiDispatch:
                csiDispatch(c);
                break;
        }
    }
}

void EscapeParser::escDispatch(char32_t c) {
    if (const Operation* handler = escHandlers()[static_cast<int>(c)]) {
        (this->**handler)();
    }
}

// What the csiParam table does with digits, ";" and ":", without a dispatch for each.
const char32_t* EscapeParser::csiScanParameters(const char32_t* p, const char32_t* end) {
    while (p < end && _state == State::csiParam) {
        const char32_t c = *p;
        if (c >= U'0' && c <= U'9') {
            csiDigit(c);
        } else if (c == U';' || c == U':') {
            csiSeparator(c == U':');
        } else {
            break;
        }
        ++p;
    }
    return p;
}

// The bulk of what full-screen programs send is CSI sequences that arrive whole, with at
// most a private prefix, digits and ";" before the final: those are read here in one pass,
// as the csiEntry and csiParam tables would read them. Anything else (a sub-parameter, an
// intermediate, a control inside, too many fields, the end of the chunk) goes back to the
// tables, which read the sequence again from its ESC: nothing has happened by then but the
// filling of the record that they clear.
//
// The first one or two parameters, when they have at most two digits each, are read without
// a branch on their length, and a cursor move (CUP, CUU, CUD, CUF, CUB) is run at once, as
// csiHandler's table would run it: programs that redraw pieces of a screen send little else
// between their text. Any other sequence goes on in the loop from where that reading stopped.
const char32_t* EscapeParser::csiWhole(const char32_t* p, const char32_t* end) {
    _csi.count = 0;
    // As in csiDigit and csiSeparator, kept in registers.
    int value = 0;
    bool digitSeen = false;
    char32_t prefix = 0;
    // p[0..5] are read.
    if (end - p >= 6 && isDigit(*p)) {
        int row = 0;
        p = readShortParameter(p, row);
        if (*p - U'A' < 4) {
            moveCursor(*p, std::max(row, 1));
            return p + 1;
        }
        if (*p == U'H' || *p == U'f') {
            _handler.setCursor(0, row - 1);
            return p + 1;
        }
        value = row;
        if (*p == U';' && isDigit(p[1])) {
            int column = 0;
            p = readShortParameter(p + 1, column);
            if (*p == U'H' || *p == U'f') {
                _handler.setCursor(column - 1, row - 1);
                return p + 1;
            }
            _csi.params[_csi.count++] = {row, 0, 0};
            value = column;
        }
        digitSeen = true;
    } else if (*p >= U'<' && *p <= U'?') {
        prefix = *p++;
    }
    _csi.prefix = prefix;
    _csi.intermediate = 0;
    _csi.subTotal = 0;
    for (; p < end; ++p) {
        const char32_t c = *p;
        if (c >= U'0' && c <= U'9') {
            const int d = static_cast<int>(c - U'0');
            value = value > (kMaxParameterValue - d) / 10 ? kMaxParameterValue : value * 10 + d;
            digitSeen = true;
        } else if (c == U';' || (c >= 0x40 && c <= 0x7E)) {
            if (digitSeen) {
                if (_csi.count >= kMaxFields) {
                    return nullptr;
                }
                _csi.params[_csi.count++] = {value, 0, 0};
            }
            if (c == U';') {
                value = 0;
                continue;
            }
            _csi.final = c;
            if (const Operation operation = csiHandler(csiForm(), c)) {
                (this->*operation)();
            }
            return p + 1;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

void EscapeParser::csiClear() {
    _csi.prefix = 0;
    _csi.intermediate = 0;
    _csi.count = 0;
    _csi.subTotal = 0;
    _value = 0;
    _digitSeen = false;
    _nextIsSub = false;
}

void EscapeParser::csiDigit(char32_t digit) {
    const int d = static_cast<int>(digit - U'0');
    _value = _value > (kMaxParameterValue - d) / 10 ? kMaxParameterValue : _value * 10 + d;
    _digitSeen = true;
}

// Before the first digit a separator adds nothing; after it, every separator ends a field,
// an empty one counting as 0.
void EscapeParser::csiSeparator(bool sub) {
    if (_digitSeen && !csiPushField()) {
        _state = State::csiIgnore;
        return;
    }
    _value = 0;
    _nextIsSub = sub;
}

void EscapeParser::csiIntermediate(char32_t c) {
    _csi.intermediate = _csi.intermediate == 0 ? c : kSeveral;
}

EscapeParser::CsiForm EscapeParser::csiForm() const {
    if (_csi.intermediate != 0) {
        return _csi.intermediate == U'!' && _csi.prefix == 0 ? CsiForm::bang : CsiForm::none;
    }
    switch (_csi.prefix) {
        case 0:
        case U':':
        case U';':
            return CsiForm::plain;
        case U'?':
            return CsiForm::question;
        case U'>':
            return CsiForm::greater;
        case U'=':
            return CsiForm::equals;
        default:
            return CsiForm::none;
    }
}

bool EscapeParser::csiPushField() {
    if (_csi.count + _csi.subTotal >= kMaxFields) {
        return false;
    }
    if (_nextIsSub && _csi.count > 0) {
        _csi.subs[_csi.subTotal++] = _value;
        ++_csi.params[_csi.count - 1].subCount;
    } else {
        _csi.params[_csi.count++] = {_value, _csi.subTotal, 0};
    }
    return true;
}

}  // namespace vantle
