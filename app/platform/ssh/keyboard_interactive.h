#pragma once
// Answers the keyboard-interactive requests of one login, on the UI thread. Every prompt
// gets an answer, as the protocol requires. A prompt whose text contains "Password" (this
// exact case) is answered with the login's password; when that is empty, the user is asked
// once and the typed text answers the later password prompts of the login too. Every other
// prompt (a one-time code, say) is asked through the user-feedback seam, masked unless the
// server asks for echo. A cancelled question answers with the empty text.

#include "common/ui_feedback.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct KeyboardInteractivePrompt {
    QString text;
    bool echo = false;
};

struct KeyboardInteractiveRequest {
    QString name;
    QString instruction;
    QList<KeyboardInteractivePrompt> prompts;  // the server's last request has none
};

class KeyboardInteractiveAnswerer {
public:
    // `title` names what is being logged into, such as "user@host".
    KeyboardInteractiveAnswerer(QString password, QString title);

    QCoro::Task<QStringList> answer(KeyboardInteractiveRequest request);

    // The non-empty text typed at a password prompt, if any.
    std::optional<QString> typedPassword() const { return _typedPassword; }

private:
    QCoro::Task<QString> ask(LoginPrompt question);

    QString _password;
    QString _title;
    std::optional<QString> _typedPassword;
};
