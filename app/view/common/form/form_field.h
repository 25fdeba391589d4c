#pragma once
// A text field of a form: a filled box without an outline, corners of radius 10, showing
// its hint while empty, and under it the message of its last failed check (see
// form_handle.h), if any. A password field hides its characters.

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

class FormField : public QWidget {
    Q_OBJECT
public:
    enum class Echo { Shown, Hidden };

    FormField(const QString& hint, Echo echo, QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    QString text() const { return _edit->text(); }
    // The message under the field; nothing hides it.
    void setMessage(const std::optional<QString>& message);
    // The message that shows, or the empty text.
    QString message() const;

private:
    void _restyle();

    QLineEdit* _edit;
    QLabel* _message;
};
