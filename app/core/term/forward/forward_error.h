#pragma once
// Why a port-forward rule did not start. Its text is fit for the user: the dialog shows it in
// a toast, a tab starting its stored rules prints it.

#include <QString>

#include <stdexcept>

class ForwardError : public std::runtime_error {
public:
    enum class Kind {
        BadRule,  // a port that is not an integer from 1 to 65535, an address that is none
        Refused,  // the server would not listen for a remote rule
        Failed,   // the local address could not be bound, or the tab has no connection
    };

    ForwardError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), _kind(kind) {}

    Kind kind() const { return _kind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind _kind;
};
