#pragma once
// The window's caption buttons (minimise, maximise or restore, close) in a 138 x 30 box,
// with no background of their own, drawn for the dark background when the theme mode is
// dark and for a light one otherwise. Close asks the window to close, which runs the
// window's close path.

#include <QWidget>

class CaptionButton : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Minimize, MaximizeOrRestore, Close };

    explicit CaptionButton(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return _kind; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Kind _kind;
    bool _hovered = false;
};

class CaptionButtons : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{138, 30};

    explicit CaptionButtons(QWidget* parent = nullptr);
    CaptionButton* button(CaptionButton::Kind kind) const;
};
