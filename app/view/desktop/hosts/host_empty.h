#pragma once
// What the hosts page shows while no host is stored: the animation "not_host" at 300 by 300
// logical pixels, a top margin of 4 % of the window's width, and "暂无主机" below it. The
// quick-command panel and its group tab show their empty views the same way, with their
// own animation, size and text.

#include <QWidget>

class LottieView;
class QSpacerItem;

class HostEmpty : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationSize = 300;
    static constexpr double kTopMarginOfWindowWidth = 0.04;

    explicit HostEmpty(QWidget* parent = nullptr);
    HostEmpty(const QString& resource, int size, const QString& text, QWidget* parent);

    LottieView* animation() const { return _animation; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSpacerItem* _topMargin;
    LottieView* _animation;
};
