#pragma once
// The command completion list: a small raised panel over the window, 200 wide, one row of
// 48 per offered catalogue row (its command above its description in grey), the selected
// row drawn as selected. It never takes the keyboard focus or the pointer: clicks pass
// through to what lies beneath, and rows are chosen with the keys of the terminal pane
// (TermWidget). Its height is clamp(rows x 48, 70, 300); more rows scroll, with a thin
// scroll bar shown while the list scrolls.

#include <QList>
#include <QObject>
#include <QVariantAnimation>
#include <QWidget>

class ShortcutCommand;

// The list's scroll position, kept by the pane across rebuilds of the list.
class DropdownScroll : public QObject {
    Q_OBJECT
public:
    DropdownScroll();

    double offset() const { return _offset; }
    bool isScrolling() const { return _animation.state() == QAbstractAnimation::Running; }
    // Moves to `offset` over 200 ms with an ease-in-out curve.
    void animateTo(double offset);
    // Moves at once.
    void jumpTo(double offset);

signals:
    void changed();

private:
    QVariantAnimation _animation;
    double _offset = 0;
};

class CommandDropdown : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kRowHeight = 48;
    static constexpr int kMinimumHeight = 70;
    static constexpr int kMaximumHeight = 300;

    CommandDropdown(QWidget* window, DropdownScroll& scroll);

    // The rows offered and the selected one (-1 for none); the height follows the rows and
    // the scroll offset stays within them.
    void setRows(QList<const ShortcutCommand*> rows, int selectedIndex);
    int selectedIndex() const { return _selectedIndex; }
    const QList<const ShortcutCommand*>& rows() const { return _rows; }
    // The scroll offset that brings a row to the top, as far as the list scrolls.
    double offsetOfRow(int index) const;
    double scrollOffset() const { return _scroll.offset(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _maximumOffset() const;

    DropdownScroll& _scroll;
    QList<const ShortcutCommand*> _rows;
    int _selectedIndex = -1;
};
