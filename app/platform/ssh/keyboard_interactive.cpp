/*
 * Walks a request's prompts in order and appends one answer for each, so answers match prompts by
 * position. A password typed by the user is remembered in the object rather than in the call, so
 * one instance has to serve all requests of a login for it to be used again. Questions to the user
 * go through ask(), which suspends the walk until the dialog is done.
 */
#include "platform/ssh/keyboard_interactive.h"

#include "common/console.h"
#include "common/ui_feedback.h"

KeyboardInteractiveAnswerer::KeyboardInteractiveAnswerer(QString password, QString title)
    : _password(std::move(password)), _title(std::move(title)) {}

QCoro::Task<QStringList> KeyboardInteractiveAnswerer::answer(KeyboardInteractiveRequest request) {
    printLine(QStringLiteral("Keyboard-Interactive Authentication"));
    printLine(QStringLiteral("Name: ") + request.name);
    printLine(QStringLiteral("Instruction: ") + request.instruction);
    QStringList answers;
    for (const KeyboardInteractivePrompt& prompt : request.prompts) {
        printLine(QStringLiteral("Prompt: ") + prompt.text + QStringLiteral(", echo: ") +
                  (prompt.echo ? QStringLiteral("true") : QStringLiteral("false")));
        if (!prompt.text.contains(QStringLiteral("Password"))) {
            // Named before the co_await: g++ 12 destroys a temporary argument of an awaited
            // coroutine call twice.
            const LoginPrompt question{_title, request.instruction, prompt.text, prompt.echo,
                                       LoginPrompt::Method::KeyboardInteractive};
            const QString typed = co_await ask(question);
            answers.append(typed);
            continue;
        }
        if (_password.isEmpty() && _typedPassword) {
            answers.append(*_typedPassword);
        } else if (_password.isEmpty()) {
            // The same dialog as a password login's, which can be cancelled here.
            const LoginPrompt question{QStringLiteral("要求密码"), QString(),
                                       QStringLiteral("Password"), false,
                                       LoginPrompt::Method::KeyboardInteractive};
            const QString typed = co_await ask(question);
            // Empty text, which a cancelled dialog also gives, is not remembered, so the next
            // password prompt asks again.
            if (!typed.isEmpty()) {
                _typedPassword = typed;
            }
            answers.append(typed);
        } else {
            answers.append(_password);
        }
    }
    co_return answers;
}

QCoro::Task<QString> KeyboardInteractiveAnswerer::ask(LoginPrompt question) {
    QCoro::Task<std::optional<QString>> asking = UiFeedback::current().askSecret(question);
    const std::optional<QString> answer = co_await std::move(asking);
    // No answer becomes empty text, so answer() still has an entry to append and later answers
    // keep their positions.
    co_return answer.value_or(QString());
}
