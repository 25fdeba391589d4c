#pragma once
// The terminal of one tab: the grid size, the main and the alternate buffer, the pen, the
// tab stops and the modes a host sets. Host output goes in through write(); keys, typed
// and pasted text and mouse reports come out through onSend; listeners hear of every
// chunk of output so that views repaint.
//
// What it guarantees
// - It works in Unicode code points in both directions: write() takes decoded text, and
//   onSend hands out text (std::u32string) for the caller to encode for its host.
// - Nothing a host sends can make it fail, loop for long or grow without bound: sizes and
//   counts are clamped (a host may shrink the grid, never grow it past the window's size,
//   and REP repeats at most to the end of its line), so that the work of one sequence is
//   bounded by the visible grid, and the parser's own bounds hold (escape_parser.h).
// - A paste cannot end the paste bracket early or start a sequence of its own: ESC and the
//   C1 introducer U+009B are taken out of pasted text.
// - Mouse reports carry the screen row, also while the main buffer holds scrollback; a
//   pointer over a scrollback line above the screen is not reported.
// - Callbacks that are not set are allowed everywhere; what they would receive is dropped.
//
// - It follows what programs send under TERM=xterm-256color: every string of that terminfo
//   entry either has its xterm effect here or is read and ignored on purpose (titles,
//   colour changes, the clipboard, cursor shapes, left and right margins, printing).
//
// What it does not do
// - No window title, no palette changes from the host, no left and right margins, no
//   double-width lines: those sequences are read and have no effect. Device-attribute
//   replies describe a plain VT100-class terminal.
// - No threads: one thread drives a terminal, its callbacks and its listeners.

#include "vantle/buffer.h"
#include "vantle/escape_handler.h"
#include "vantle/escape_parser.h"
#include "vantle/observable.h"
#include "vantle/tab_stops.h"
#include "vantle/terminal_context.h"
#include "vantle/terminal_input_handler.h"
#include "vantle/terminal_key.h"
#include "vantle/terminal_mouse.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vantle {

class Terminal : public Observable, public EscapeHandler {
public:
    // 80 x 24, each buffer keeping at most maxLines lines (at least 1); without an input
    // handler, the shared cascade of the default keytab, Control and Alt.
    explicit Terminal(int maxLines = 1000,
                      std::shared_ptr<const TerminalInputHandler> inputHandler = nullptr);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() = default;

    // Every text for the host: replies, key sequences, typed and pasted text, mouse
    // reports.
    std::function<void(const std::u32string& text)> onSend;
    // Called on every resize, before the buffers change, with the clamped grid.
    std::function<void(int cols, int rows, int pixelWidth, int pixelHeight)> onSizeChange;

    // One chunk of host output, then every listener once.
    void write(std::u32string_view text);
    // The window's size, which the owner of the view sets: columns and rows are raised to 1
    // and limited to kMaxViewWidth and maxLines; the listeners are not called.
    void resize(int cols, int rows, int pixelWidth, int pixelHeight);
    // The host's request (CSI 8 t): as the owner's resize, with no pixel size, and further
    // limited to the window's size, so that a host can shrink the grid but not grow it past
    // what the window shows (a grid of 2048 x 1000 made every write cost that much). Its
    // width change cuts the lines instead of rewrapping the scrollback, as xterm's does: a
    // host shrinking and growing the grid in a loop costs a pass over the lines, not a
    // rewrap of every one, and the scrollback comes back whole.
    void resize(int cols, int rows) override;

    // True when the input handler encoded the key (and the text went to onSend).
    bool keyInput(TerminalKey key, TerminalModifiers modifiers = {});
    void textInput(std::u32string_view text);
    // Bracketed when the host asked for it (mode 2004).
    void paste(std::u32string_view text);
    // `position` is the column and the absolute line of the current buffer, as the view
    // knows it. True when the host asked for the event (and the report went to onSend).
    bool mouseInput(TerminalMouseButton button, TerminalMouseButtonState state,
                    CellOffset position);

    Buffer& buffer() { return *_buffer; }
    const Buffer& buffer() const { return *_buffer; }
    bool isUsingAltBuffer() const { return _buffer != &_mainBuffer; }
    int maxLines() const { return _maxLines; }
    int viewWidth() const { return _context.viewWidth; }
    int viewHeight() const { return _context.viewHeight; }
    const CursorStyle& pen() const { return _context.pen; }
    const TabStops& tabStops() const { return _tabStops; }
    char32_t precedingCodepoint() const { return _precedingCodepoint; }

    bool lineFeedMode() const { return _context.lineFeedMode; }
    bool insertMode() const { return _context.insertMode; }
    bool originMode() const { return _context.originMode; }
    bool autoWrapMode() const { return _context.autoWrapMode; }
    bool cursorVisibleMode() const { return _cursorVisibleMode; }
    bool appKeypadMode() const { return _appKeypadMode; }
    bool bracketedPasteMode() const { return _bracketedPasteMode; }
    MouseMode mouseMode() const { return _mouseMode; }
    MouseReportMode mouseReportMode() const { return _mouseReportMode; }

    // "Terminal(#<id>, <cols> x <rows>, <lines> lines)"
    std::string toString() const;

    // EscapeHandler: what the host's output does.
    void writeText(std::u32string_view text) override;
    void backspaceReturn() override { _buffer->moveCursorX(-1); }
    void tab() override;
    void lineFeed() override { _buffer->lineFeed(); }
    void carriageReturn() override { _buffer->setCursorX(0); }
    void shiftOut() override { _buffer->charset().use(1); }
    void shiftIn() override { _buffer->charset().use(0); }
    void saveCursor() override { _buffer->saveCursor(); }
    void restoreCursor() override { _buffer->restoreCursor(); }
    void index() override { _buffer->index(); }
    void nextLine() override;
    void reverseIndex() override { _buffer->reverseIndex(); }
    void setTabStop() override { _tabStops.setStop(_buffer->cursorX()); }
    void tabForward(int n) override;
    void tabBackward(int n) override;
    void designateCharset(int set, char32_t designator) override;
    void setCursor(int x, int y) override { _buffer->setCursor(x, y); }
    void setCursorX(int x) override { _buffer->setCursorX(x); }
    void setCursorY(int y) override { _buffer->setCursorY(y); }
    void moveCursor(int dx, int dy) override { _buffer->moveCursor(dx, dy); }
    void cursorNextLine(int n) override;
    void cursorPrecedingLine(int n) override;
    void insertBlankChars(int n) override { _buffer->insertBlankChars(n); }
    void eraseChars(int n) override { _buffer->eraseChars(n); }
    void deleteChars(int n) override { _buffer->deleteChars(n); }
    void insertLines(int n) override { _buffer->insertLines(n); }
    void deleteLines(int n) override { _buffer->deleteLines(n); }
    void scrollUp(int n) override { _buffer->scrollUp(n); }
    void scrollDown(int n) override { _buffer->scrollDown(n); }
    void eraseLineRight() override { _buffer->eraseLineFromCursor(); }
    void eraseLineLeft() override { _buffer->eraseLineToCursor(); }
    void eraseLine() override { _buffer->eraseLine(); }
    void eraseDisplayBelow() override { _buffer->eraseDisplayFromCursor(); }
    void eraseDisplayAbove() override { _buffer->eraseDisplayToCursor(); }
    void eraseDisplay() override { _buffer->eraseDisplay(); }
    void eraseScrollbackOnly() override { _buffer->clearScrollback(); }
    void setMargins(int top, std::optional<int> bottom) override;
    void repeatPreviousCharacter(int n) override;
    void clearTabStopUnderCursor() override { _tabStops.clearStop(_buffer->cursorX()); }
    void clearAllTabStops() override { _tabStops.clearAll(); }
    CursorStyle& cursorStyle() override { return _context.pen; }
    void useAltBuffer() override { _buffer = &altBuffer(); }
    void useMainBuffer() override { _buffer = &_mainBuffer; }
    void clearAltBuffer() override { altBuffer().clear(); }
    void fullReset() override;
    void softReset() override;
    void sendPrimaryDeviceAttributes() override;
    void sendSecondaryDeviceAttributes() override;
    void sendTertiaryDeviceAttributes() override;
    void sendOperatingStatus() override;
    void sendCursorPosition() override;
    void sendSize() override;
    void setAppKeypadMode(bool on) override { _appKeypadMode = on; }
    void setLineFeedMode(bool on) override { _context.lineFeedMode = on; }
    void setInsertMode(bool on) override { _context.insertMode = on; }
    void setOriginMode(bool on) override { _context.originMode = on; }
    void setAutoWrapMode(bool on) override { _context.autoWrapMode = on; }
    void setCursorVisibleMode(bool on) override { _cursorVisibleMode = on; }
    void setMouseMode(MouseMode mode) override { _mouseMode = mode; }
    void setMouseReportMode(MouseReportMode mode) override { _mouseReportMode = mode; }
    void setBracketedPasteMode(bool on) override { _bracketedPasteMode = on; }

private:
    void send(std::u32string_view text);
    void applySize(int cols, int rows, int pixelWidth, int pixelHeight,
                   Buffer::WidthChange widthChange);
    // Made on first use, at the grid of that moment.
    Buffer& altBuffer();

    int _maxLines;
    std::shared_ptr<const TerminalInputHandler> _inputHandler;
    std::shared_ptr<const TerminalMouseHandler> _mouseHandler;
    TerminalContext _context;
    TabStops _tabStops;
    Buffer _mainBuffer;
    std::unique_ptr<Buffer> _altBuffer;
    Buffer* _buffer = &_mainBuffer;
    EscapeParser _parser;
    char32_t _precedingCodepoint = 0;
    // The grid of the window, the most a host may ask for; 80 x 24 until the owner sizes it.
    int _windowColumns;
    int _windowRows;
    bool _cursorVisibleMode = true;
    bool _appKeypadMode = false;
    bool _bracketedPasteMode = false;
    MouseMode _mouseMode = MouseMode::none;
    MouseReportMode _mouseReportMode = MouseReportMode::normal;
};

}  // namespace vantle
