#pragma once
// The side panel at the right edge of the terminal page. Its width moves over 300 ms to the
// workspace's panel width while the left pane has a current tab, and to 0 otherwise; its
// content is laid out at the full open width (350 while the panel width is 0) and cut off
// at the right, so that opening uncovers it instead of squeezing it. It keeps 30 clear
// above, 20 below and, while the panel width is not 0, 10 to its right.
//
// The content follows the panel kind and the left pane's current tab: the monitor, the
// SFTP panel or the quick commands, and "请选择一个视图类型" for any other kind; nothing
// while the left pane has no current tab.

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class TermModel;
class TermState;

class SidePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMilliseconds = 300;
    static constexpr int kTop = 30;
    static constexpr int kBottom = 20;
    static constexpr int kRight = 10;
    static constexpr int kClosedLayoutWidth = 350;

    explicit SidePanel(std::shared_ptr<TermState> state, QWidget* parent = nullptr);

    // The width shown now (without the room to the right) and the one it moves to.
    double shownWidth() const { return _shownWidth; }
    double targetWidth() const;
    QWidget* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _followWidth();
    void _rebuildContent();
    void _layOut();

    const std::shared_ptr<TermState> _state;
    QVariantAnimation _animation;
    double _shownWidth = 0;
    QWidget* _clip;
    QWidget* _content = nullptr;
    std::shared_ptr<TermModel> _contentTab;
    int64_t _contentKind = -1;
};
