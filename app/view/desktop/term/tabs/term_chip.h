#pragma once
// One tab of a pane's strip: a choice chip with the host's name, in the selected colour
// while its tab is the pane's current one. While the pointer is over it, a small close
// button overlaps its top-right corner; releasing the right button over it asks for its
// menu. It only tells: the strip acts.

#include <QWidget>

class QToolButton;

class TermChip : public QWidget {
    Q_OBJECT
public:
    // The close button's size and how far it reaches beyond the chip's corner.
    static constexpr int kCloseSize = 18;
    static constexpr int kCloseReach = 4;

    TermChip(const QString& label, bool selected, QWidget* parent = nullptr);

    const QString& label() const { return _label; }
    bool isSelected() const { return _selected; }
    bool isHovered() const { return _hovered; }
    QToolButton* closeButton() const { return _close; }
    // The chip itself, without the room its close button reaches into.
    QRect body() const;

    QSize sizeHint() const override;

signals:
    void chosen();
    void closeClicked();
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _label;
    bool _selected;
    bool _hovered = false;
    QToolButton* _close;
};
