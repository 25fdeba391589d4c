#pragma once
// What the escape-sequence parser asks of a terminal: one operation per control
// character, escape sequence and CSI function, with the parameters already read and
// defaulted. The terminal implements them on its current buffer, its pen and its modes.
// Counts and positions arrive as the host sent them (saturated to int); the buffer clamps.

#include "vantle/cursor_style.h"
#include "vantle/mouse_mode.h"

#include <optional>
#include <string_view>

namespace vantle {

class EscapeHandler {
public:
    // Printable characters, never a control: each is written as by writeChar.
    virtual void writeText(std::u32string_view text) = 0;

    virtual void backspaceReturn() = 0;
    virtual void tab() = 0;
    virtual void lineFeed() = 0;
    virtual void carriageReturn() = 0;
    virtual void shiftOut() = 0;
    virtual void shiftIn() = 0;

    virtual void saveCursor() = 0;
    virtual void restoreCursor() = 0;
    virtual void index() = 0;
    virtual void nextLine() = 0;
    virtual void reverseIndex() = 0;
    virtual void setTabStop() = 0;
    // Forward to the n-th next tab stop, or back to the n-th previous one.
    virtual void tabForward(int n) = 0;
    virtual void tabBackward(int n) = 0;
    virtual void designateCharset(int set, char32_t designator) = 0;

    virtual void setCursor(int x, int y) = 0;
    virtual void setCursorX(int x) = 0;
    virtual void setCursorY(int y) = 0;
    // dx columns right (left when negative) and dy rows down; an axis moved by 0 stays as it
    // is (a pending wrap too).
    virtual void moveCursor(int dx, int dy) = 0;
    virtual void cursorNextLine(int n) = 0;
    virtual void cursorPrecedingLine(int n) = 0;

    virtual void insertBlankChars(int n) = 0;
    virtual void eraseChars(int n) = 0;
    virtual void deleteChars(int n) = 0;
    virtual void insertLines(int n) = 0;
    virtual void deleteLines(int n) = 0;
    virtual void scrollUp(int n) = 0;
    virtual void scrollDown(int n) = 0;
    virtual void eraseLineRight() = 0;
    virtual void eraseLineLeft() = 0;
    virtual void eraseLine() = 0;
    virtual void eraseDisplayBelow() = 0;
    virtual void eraseDisplayAbove() = 0;
    virtual void eraseDisplay() = 0;
    virtual void eraseScrollbackOnly() = 0;

    // Screen rows; no bottom means the last row.
    virtual void setMargins(int top, std::optional<int> bottom) = 0;
    virtual void repeatPreviousCharacter(int n) = 0;
    virtual void clearTabStopUnderCursor() = 0;
    virtual void clearAllTabStops() = 0;

    // The pen that SGR changes.
    virtual CursorStyle& cursorStyle() = 0;

    virtual void useAltBuffer() = 0;
    virtual void useMainBuffer() = 0;
    virtual void clearAltBuffer() = 0;
    virtual void resize(int cols, int rows) = 0;
    // ESC c and CSI ! p.
    virtual void fullReset() = 0;
    virtual void softReset() = 0;

    virtual void sendPrimaryDeviceAttributes() = 0;
    virtual void sendSecondaryDeviceAttributes() = 0;
    virtual void sendTertiaryDeviceAttributes() = 0;
    virtual void sendOperatingStatus() = 0;
    virtual void sendCursorPosition() = 0;
    virtual void sendSize() = 0;

    virtual void setAppKeypadMode(bool on) = 0;
    virtual void setLineFeedMode(bool on) = 0;
    virtual void setInsertMode(bool on) = 0;
    virtual void setOriginMode(bool on) = 0;
    virtual void setAutoWrapMode(bool on) = 0;
    virtual void setCursorVisibleMode(bool on) = 0;
    virtual void setMouseMode(MouseMode mode) = 0;
    virtual void setMouseReportMode(MouseReportMode mode) = 0;
    virtual void setBracketedPasteMode(bool on) = 0;

protected:
    ~EscapeHandler() = default;
};

}  // namespace vantle
