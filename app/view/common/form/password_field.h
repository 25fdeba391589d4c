#pragma once
// A labelled password field: its text shows as "•" until the eye button at its end shows it
// (and hides it again).

#include <QLineEdit>
#include <QWidget>

class PasswordField : public QWidget {
    Q_OBJECT
public:
    PasswordField(const QString& label, const QString& hint, QWidget* parent = nullptr);

    QString text() const { return _edit->text(); }
    QLineEdit* edit() const { return _edit; }
    bool isShown() const { return _edit->echoMode() == QLineEdit::Normal; }
    void toggleShown();

private:
    QLineEdit* _edit;
    QAction* _eye;
};
