#pragma once
// The add and edit dialogs of the host editor's groups and keys tabs: a title, a body and
// the buttons "取消" and a confirming one, on a given background, over the window. "取消"
// or a click outside closes it unchanged; the confirming button only emits confirmed(), and
// the tab closes the dialog once its work is done.

#include <QColor>
#include <QWidget>

class QPushButton;

class EditorDialog : public QWidget {
    Q_OBJECT
public:
    EditorDialog(const QString& title, QWidget* body, const QString& confirmText,
                 const QColor& background);

    // Shows the dialog over the window; false (and the dialog deleted) without a window.
    static bool open(EditorDialog* dialog);

    QPushButton* confirmButton() const { return _confirm; }
    void dismiss();

signals:
    void confirmed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    QPushButton* _confirm;
};
