#pragma once
// What an empty pane shows: the quick-connect list on a frosted panel 380 wide and 0.7 of
// the window's height, in the middle of the pane.

#include <QWidget>

class BlurredPanel;

class QuickConnectPlaceholder : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr double kHeightShare = 0.7;

    explicit QuickConnectPlaceholder(QWidget* parent = nullptr);

    BlurredPanel* panel() const { return _panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BlurredPanel* _panel;
};
