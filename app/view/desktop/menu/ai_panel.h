#pragma once
// The AI assistant's panel: a frosted, translucent panel 380 pixels wide that floats over
// the bottom right corner of the window, above every page, and holds a close button above
// the AI chat page. Its height animates over 300 ms: 0 while closed, 94 % of the window's
// height while open, following the window's resizes.

#include <QVariantAnimation>
#include <QWidget>

class BlurredPanel;

class AiPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr double kHeightShare = 0.94;
    static constexpr int kOpenDelayMilliseconds = 100;
    static constexpr int kAnimationMilliseconds = 300;

    explicit AiPanel(QWidget* window);

    // The height the panel is animating to: 0 while closed.
    double panelHeight() const { return _panelHeight; }

    // Opens the panel after a short delay; closing is at once.
    void open();
    void close();

    // The panel's tint under the current theme.
    static QColor tint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPanelHeight(double height);
    void place();
    void refreshBackdrop();

    QWidget* _window;
    double _panelHeight = 0;
    int _shownHeight = 0;
    QVariantAnimation _animation;
    BlurredPanel* _glass;
};
