#pragma once
// The add and edit dialogs of the host editor's groups and keys tabs: a title, a body and
// the buttons "取消" and a confirming one, on the page background (its lightness times 1.2
// in the dark theme, where the fields' fill is the page background itself, unless the
// dialog is given a fixed fill), over the window. "取消" or a click outside closes it unchanged;
// the confirming button only emits confirmed(), and the tab closes the dialog once its work is
// done.

#include <QColor>
#include <QWidget>

class QPushButton;

class EditorDialog : public QWidget {
    Q_OBJECT
public:
    EditorDialog(const QString& title, QWidget* body, const QString& confirmText);

    // Shows the dialog over the window; false (and the dialog deleted) without a window.
    static bool open(EditorDialog* dialog);

    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    void dismiss();

    // A fill that does not follow the theme (the command market's dark dialogs).
    void setFill(const QColor& fill);

signals:
    void confirmed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* _cancel;
    QPushButton* _confirm;
    QColor _fill;
};
