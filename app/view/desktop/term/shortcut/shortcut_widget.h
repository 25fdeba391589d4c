#pragma once
// The grid of the shortcut help: one cell per key binding in list order, two to a row,
// each cell four times as wide as high. A cell holds the "Ctrl", "Shift" and "Alt" buttons
// (a click toggles that modifier), the key box (a click captures the next key) and the
// binding's description. Every change goes to TermLogic::updateShortcutModel at once.
// Each rebuild reads the bindings afresh and makes new key boxes, so a capture lasts until
// the grid is next drawn.

#include <QScrollArea>

#include <functional>
#include <memory>

class QPushButton;
class ShortcutModel;
class TermLogic;

class ShortcutWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit ShortcutWidget(QWidget* parent = nullptr);

    void rebuild();

    // One cell of the grid.
    QWidget* buildShortcutRow(qsizetype index, const ShortcutModel& binding);
    // One modifier button: blue while `on`, near-black otherwise.
    static QPushButton* buildControlButton(const QString& label, bool on,
                                           const std::function<void()>& tap);

private:
    const std::shared_ptr<TermLogic> _logic;
};
