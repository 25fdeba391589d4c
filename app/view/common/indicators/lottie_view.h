#pragma once
// A vector animation in the Lottie JSON format, played in a loop at its own frame rate and
// drawn at the size its layout gives it (the drawing keeps its aspect ratio, centred). It
// plays only while shown. A resource that does not load draws nothing.

#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

class LottieView : public QWidget {
    Q_OBJECT
public:
    // `resource` is a file or Qt resource path such as ":/static/img/not_host.json".
    explicit LottieView(const QString& resource, QWidget* parent = nullptr);
    ~LottieView() override;

    bool isLoaded() const { return _animation != nullptr; }
    int frameCount() const;
    int currentFrame() const { return _frame; }
    bool isPlaying() const { return _ticks.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    std::unique_ptr<rlottie::Animation> _animation;
    QTimer _ticks;
    int _frame = 0;
};
