#include "vantle/terminal.h"

#include "vantle/escape_emitter.h"
#include "vantle/unicode_width.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vantle {
namespace {

// ESC and CSI would let pasted text end the paste bracket or run sequences of its own.
std::u32string withoutIntroducers(std::u32string_view text) {
    std::u32string out(text);
    std::erase_if(out, [](char32_t c) { return c == U'\033' || c == U'\u009B'; });
    return out;
}

// 80 x 24 at first, fewer rows when a buffer holds fewer lines.
TerminalContext initialContext(int maxLines) {
    TerminalContext context;
    context.viewHeight = std::min(context.viewHeight, maxLines);
    return context;
}

}  // namespace

Terminal::Terminal(int maxLines, std::shared_ptr<const TerminalInputHandler> inputHandler)
    : _maxLines(std::max(maxLines, 1)),
      _inputHandler(inputHandler ? std::move(inputHandler) : defaultInputHandler()),
      _mouseHandler(defaultMouseHandler()),
      _context(initialContext(_maxLines)),
      _mainBuffer(_context, _maxLines, false),
      _parser(*this),
      _windowColumns(_context.viewWidth),
      _windowRows(_context.viewHeight) {}

void Terminal::write(std::u32string_view text) {
    _parser.write(text);
    notifyListeners();
}

void Terminal::resize(int cols, int rows, int pixelWidth, int pixelHeight) {
    _windowColumns = Buffer::clampViewWidth(cols);
    _windowRows = _mainBuffer.clampViewHeight(rows);
    applySize(_windowColumns, _windowRows, pixelWidth, pixelHeight, Buffer::WidthChange::rewrap);
}

void Terminal::resize(int cols, int rows) {
    applySize(std::min(Buffer::clampViewWidth(cols), _windowColumns),
              std::min(_mainBuffer.clampViewHeight(rows), _windowRows), 0, 0,
              Buffer::WidthChange::cut);
}

void Terminal::applySize(int cols, int rows, int pixelWidth, int pixelHeight,
                         Buffer::WidthChange widthChange) {
    if (onSizeChange) {
        onSizeChange(cols, rows, pixelWidth, pixelHeight);
    }
    if (_altBuffer) {
        _altBuffer->resize(_context.viewWidth, _context.viewHeight, cols, rows);
    }
    _mainBuffer.resize(_context.viewWidth, _context.viewHeight, cols, rows, widthChange);
    _context.viewWidth = cols;
    _context.viewHeight = rows;
    if (_altBuffer) {
        if (isUsingAltBuffer()) {
            _altBuffer->clearScrollback();
        }
        _altBuffer->resetVerticalMargins();
    }
    _mainBuffer.resetVerticalMargins();
}

bool Terminal::keyInput(TerminalKey key, TerminalModifiers modifiers) {
    // The keypad flag also switches the cursor keys: DEC private mode 1 is not followed.
    const TerminalKeyboardEvent event{key, modifiers,
                                      TerminalKeyModes{isUsingAltBuffer(), _appKeypadMode,
                                                       _appKeypadMode, _context.lineFeedMode}};
    const auto text = _inputHandler->call(event);
    if (!text) {
        return false;
    }
    send(*text);
    return true;
}

void Terminal::textInput(std::u32string_view text) {
    send(text);
}

void Terminal::paste(std::u32string_view text) {
    const std::u32string clean = withoutIntroducers(text);
    send(_bracketedPasteMode ? EscapeEmitter::bracketedPaste(clean) : clean);
}

bool Terminal::mouseInput(TerminalMouseButton button, TerminalMouseButtonState state,
                          CellOffset position) {
    const int row = position.y - _buffer->scrollBack();
    if (row < 0 || position.x < 0) {
        return false;
    }
    const auto report = _mouseHandler->call({button, state, {position.x, row}, *this});
    if (!report) {
        return false;
    }
    send(*report);
    return true;
}

std::string Terminal::toString() const {
    return "Terminal(#" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ", " +
           std::to_string(viewWidth()) + " x " + std::to_string(viewHeight()) + ", " +
           std::to_string(_buffer->height()) + " lines)";
}

Buffer& Terminal::altBuffer() {
    if (!_altBuffer) {
        _altBuffer = std::make_unique<Buffer>(_context, _maxLines, true);
    }
    return *_altBuffer;
}

void Terminal::send(std::u32string_view text) {
    if (onSend) {
        onSend(std::u32string(text));
    }
}

// The buffer's write comes last, so that nothing waits for it and it is a jump.
void Terminal::writeText(std::u32string_view text) {
    _precedingCodepoint = text.back();
    _buffer->writeText(text);
}

void Terminal::tab() {
    tabForward(1);
}

// Without a stop ahead a tab ends on the last column. From the last column, or from the
// pending wrap past it, it goes nowhere: a wrap still pending stays pending.
void Terminal::tabForward(int n) {
    const int last = viewWidth() - 1;
    int column = _buffer->cursorColumn();
    if (column >= last) {
        return;
    }
    for (int i = 0; i < n && column < last; ++i) {
        column = _tabStops.nextStop(column, viewWidth()).value_or(last);
    }
    _buffer->setCursorX(column);
}

void Terminal::tabBackward(int n) {
    int column = _buffer->cursorX();
    for (int i = 0; i < n && column > 0; ++i) {
        column = _tabStops.previousStop(column).value_or(0);
    }
    _buffer->setCursorX(column);
}

void Terminal::nextLine() {
    _buffer->index();
    _buffer->setCursorX(0);
}

void Terminal::designateCharset(int set, char32_t designator) {
    _buffer->charset().designate(set, designator);
}

void Terminal::cursorNextLine(int n) {
    _buffer->moveCursorY(n);
    _buffer->setCursorX(0);
}

void Terminal::cursorPrecedingLine(int n) {
    _buffer->moveCursorY(-n);
    _buffer->setCursorX(0);
}

// The cursor goes home, which in origin mode is the top of the new region.
void Terminal::setMargins(int top, std::optional<int> bottom) {
    _buffer->setVerticalMargins(top, bottom.value_or(viewHeight() - 1));
    _buffer->setCursor(0, 0);
}

// What a program may have left behind goes back to its start: the modes that change how
// text is written, the pen, the character sets, the margins and the saved cursors. The
// screens and the cursor stay. Auto-wrap comes back on, as in xterm (a VT220 turns it off,
// but terminfo's "am" and the "tput init" that relies on it say on).
void Terminal::softReset() {
    _context.insertMode = false;
    _context.originMode = false;
    _context.autoWrapMode = true;
    _context.pen.reset();
    _cursorVisibleMode = true;
    _appKeypadMode = false;
    _mainBuffer.resetState();
    if (_altBuffer) {
        _altBuffer->resetState();
    }
}

// The terminal as it started, but for the main buffer's scrollback, which stays: the
// screen is erased, not scrolled away (as in xterm), and the alternate buffer is emptied
// and left.
void Terminal::fullReset() {
    softReset();
    _context.lineFeedMode = false;
    _bracketedPasteMode = false;
    _mouseMode = MouseMode::none;
    _mouseReportMode = MouseReportMode::normal;
    _tabStops = TabStops();
    _precedingCodepoint = 0;
    if (_altBuffer) {
        _altBuffer->clear();
        _altBuffer->setCursor(0, 0);
    }
    useMainBuffer();
    _mainBuffer.eraseDisplay();
    _mainBuffer.setCursor(0, 0);
}

// The repetitions stop at the end of the line they start on: a count in the billions is
// then as cheap as one line, and programs repeat a character to fill out a line.
void Terminal::repeatPreviousCharacter(int n) {
    if (_precedingCodepoint == 0) {
        return;
    }
    const int width = std::max(unicodeWidth11.wcwidth(static_cast<int>(_precedingCodepoint)), 1);
    const int count = std::min(n, std::max((viewWidth() - _buffer->cursorColumn()) / width, 1));
    for (int i = 0; i < count; ++i) {
        _buffer->writeChar(_precedingCodepoint);
    }
}

void Terminal::sendPrimaryDeviceAttributes() {
    send(EscapeEmitter::primaryDeviceAttributes);
}

void Terminal::sendSecondaryDeviceAttributes() {
    send(EscapeEmitter::secondaryDeviceAttributes);
}

void Terminal::sendTertiaryDeviceAttributes() {
    send(EscapeEmitter::tertiaryDeviceAttributes);
}

void Terminal::sendOperatingStatus() {
    send(EscapeEmitter::operatingStatus);
}

void Terminal::sendCursorPosition() {
    send(EscapeEmitter::cursorPosition(_buffer->cursorX() + 1, _buffer->cursorY() + 1));
}

void Terminal::sendSize() {
    send(EscapeEmitter::size(viewHeight(), viewWidth()));
}

}  // namespace vantle
