#pragma once
// A button that takes no press while the work it started runs: a double press of "保存"
// or "确定" would otherwise store or send twice. The button is disabled while this lives
// and enabled again when it ends, unless the button went first (its dialog closed).

#include <QPointer>
#include <QPushButton>

class BusyButton {
public:
    explicit BusyButton(QPushButton* button) : _button(button) { _button->setEnabled(false); }
    ~BusyButton() {
        if (_button) {
            _button->setEnabled(true);
        }
    }
    // The work succeeded and its dialog closes: the button takes no press until then.
    void keepDisabled() { _button = nullptr; }

    BusyButton(const BusyButton&) = delete;
    BusyButton& operator=(const BusyButton&) = delete;

private:
    QPointer<QPushButton> _button;
};
