#pragma once
// A captioned line field whose check (empty text refused) runs when its form is saved and
// shows its message in the error colour under the field until the next check.

#include <QWidget>

class QLabel;
class QLineEdit;

class CheckedField : public QWidget {
    Q_OBJECT
public:
    CheckedField(const QString& name, const QString& label, const QString& emptyMessage,
                 QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    QLabel* message() const { return _message; }
    // True when the text is not empty; otherwise shows the message.
    bool check();

private:
    QLineEdit* _edit;
    QLabel* _message;
    QString _emptyMessage;
};
