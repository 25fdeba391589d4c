#pragma once
// The rich-text editor's search bar: a field whose text is found in the document from the
// cursor on (Enter or "下一个") or backwards ("上一个"), wrapping round at the ends; the match
// is selected. Escape or "关闭" hides the bar.

#include <QWidget>

class QLineEdit;
class QTextEdit;

class NoteFindBar : public QWidget {
public:
    NoteFindBar(QTextEdit* editor, QWidget* parent);

    void open();
    QLineEdit* field() const { return _field; }
    // Selects the next match; false when there is none.
    bool find(bool backward);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextEdit* _editor;
    QLineEdit* _field;
};
