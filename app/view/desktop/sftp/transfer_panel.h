#pragma once
// The transfer panel: a card 600 high across the SFTP panel that slides in 300 ms between
// the panel's bottom edge (shown) and 650 below it (hidden). Its header counts the queue's
// tasks and clears the finished ones; each task has a row with its name, direction,
// "kb" progress and bar, the pause button of an upload or the finished download's button
// that shows it in the desktop's file manager, and a cancel button. Rows repaint at most
// once a frame, however fast the chunks arrive.

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;
class SftpWidgetState;

class TransferPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 600;
    static constexpr int kHiddenDrop = 650;
    static constexpr int kSlideMilliseconds = 300;

    TransferPanel(std::shared_ptr<SftpWidgetState> state, QWidget* parent);

    // Follows the SFTP panel's rectangle.
    void placeIn(const QRect& area);
    void slideTo(bool shown);
    bool isShownPosition() const { return _shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _rebuildRows();
    void _place();

    const std::shared_ptr<SftpWidgetState> _state;
    QLabel* _count;
    QWidget* _rows;
    QVBoxLayout* _rowsLayout;
    QRect _area;
    bool _shown = false;
    double _offset = kHiddenDrop;  // how far below the shown place the card is
    QVariantAnimation _slide;
};
