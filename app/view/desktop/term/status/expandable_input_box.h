#pragma once
// The send-to-all box of the status row: a pill with a computer icon that, tapped, widens
// over 300 ms into a one-line field with a send button. Enter or the button pastes the
// field's text, with a line end, into the terminal of every open tab of both panes (left
// pane first); 100 ms later the field is emptied and takes the keyboard again. Leaving the
// field while it is empty folds the box; with text in it the box stays open.

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class QLineEdit;
class QToolButton;
class TermState;

class ExpandableInputBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldedWidth = 42;
    static constexpr int kExpandedWidth = 450;
    static constexpr int kHeight = 32;
    static constexpr int kAnimationMilliseconds = 300;
    static constexpr int kClearMilliseconds = 100;

    explicit ExpandableInputBox(QWidget* parent = nullptr);

    bool isExpanded() const { return _expanded; }
    QLineEdit* field() const { return _field; }
    QToolButton* sendButton() const { return _send; }

    void sendAllIterm();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _setExpanded(bool expanded);
    void _layOut();

    const std::shared_ptr<TermState> _state;
    bool _expanded = false;
    double _shownWidth = kFoldedWidth;
    QVariantAnimation _animation;
    QToolButton* _icon;
    QLineEdit* _field;
    QToolButton* _send;
};
