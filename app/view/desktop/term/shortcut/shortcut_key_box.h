#pragma once
// The key box of one binding in the shortcut help: it shows the binding's key and, once
// clicked, captures the next key pressed, whatever it is (Tab, Escape and a modifier key
// alone included): while it holds the focus every key event is its own, and none reaches
// a shortcut or another widget. Releases and held-down repeats are ignored.

#include <QString>
#include <QWidget>

#include <functional>

class ShortcutKeyBox : public QWidget {
    Q_OBJECT
public:
    // `text` is what the box shows; `captured` receives the pressed key's label in upper
    // case.
    ShortcutKeyBox(QString text, std::function<void(const QString& label)> captured,
                   QWidget* parent = nullptr);

    const QString& text() const { return _text; }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    std::function<void(const QString& label)> _captured;
};
