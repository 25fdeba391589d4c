/*
 * Stands in for the user in tests. A question method first appends its record to one shared list,
 * then hands its own queue to `next`, which takes the oldest scripted answer. Recording comes
 * first so that a question without an answer still appears in the sequence. None of the question
 * coroutines awaits anything, so with QCoro's eager tasks the answer is ready when the call
 * returns; a test therefore queues its answers before it triggers the question.
 */
#include "scripted_ui_feedback.h"

#include <gtest/gtest.h>

std::shared_ptr<ScriptedUiFeedback> ScriptedUiFeedback::install() {
    auto feedback = std::make_shared<ScriptedUiFeedback>();
    UiFeedback::install(feedback);
    return feedback;
}

// T is deduced from both the queue and the fallback, so callers pass a typed empty optional; a
// bare `std::nullopt` would not compile.
template <class T>
T ScriptedUiFeedback::next(std::deque<T>& queue, const char* what, T fallback) {
    // A scripted `nullopt` is not an empty queue: it declines the question without failing the
    // test.
    if (queue.empty()) {
        ADD_FAILURE() << "unscripted question: " << what;
        return fallback;
    }
    // Swapped out, not moved into a new variable: g++ 12 then takes a moved-from optional
    // text for an uninitialised one.
    std::swap(fallback, queue.front());
    // The front now holds the fallback, which goes with it. With [true, false] queued and fallback
    // false, the call returns true and leaves [false].
    queue.pop_front();
    return fallback;
}

QList<RecordedFeedback> ScriptedUiFeedback::recorded(const QString& kind) const {
    QList<RecordedFeedback> matching;
    for (const auto& item : _recorded) {
        if (item.kind == kind) {
            matching.append(item);
        }
    }
    return matching;
}

// Empty parts keep their colons: a file question gives "file::", and a term editor on /a gives
// "termEditor::/a".
QStringList ScriptedUiFeedback::summary() const {
    QStringList lines;
    for (const auto& item : _recorded) {
        lines.append(item.kind + ':' + item.title + ':' + item.text);
    }
    return lines;
}

void ScriptedUiFeedback::showToast(const QString& title, const QString& description, ToastKind kind,
                                   int displayMilliseconds) {
    _recorded.append({"toast", title, description, kind, displayMilliseconds, {}, {}});
}

void ScriptedUiFeedback::showSnackBar(const QString& title, const QString& message,
                                      int displayMilliseconds, SnackBarPlace place) {
    // The values follow the field order of `RecordedFeedback`. Info and the two empty braces
    // merely fill the places before `place`, so a field inserted earlier in the struct shifts
    // them.
    _recorded.append(
        {"snackbar", title, message, ToastKind::Info, displayMilliseconds, {}, {}, place});
}

void ScriptedUiFeedback::showTermEditor(const QString& path) {
    _recorded.append({"termEditor", {}, path, ToastKind::Info, 0, {}, {}});
}

QCoro::Task<bool> ScriptedUiFeedback::confirm(const QString& title, const QString& message,
                                              const QString& acceptText, const QString& rejectText,
                                              AcceptStyle acceptStyle) {
    RecordedFeedback item;
    item.kind = QStringLiteral("confirm");
    item.title = title;
    item.text = message;
    item.answers = QStringList{rejectText, acceptText};
    item.acceptStyle = acceptStyle;
    _recorded.append(item);
    co_return next(_confirms, "confirm", false);
}

QCoro::Task<std::optional<SyncPasswordEntry>> ScriptedUiFeedback::askSyncPassword() {
    _recorded.append({"syncPassword", {}, {}, ToastKind::Info, 0, {}, {}});
    co_return next(_syncPasswords, "sync password", std::optional<SyncPasswordEntry>());
}

QCoro::Task<bool> ScriptedUiFeedback::askTrustHostKey(HostKeyQuestion question) {
    _recorded.append(
        {"hostKey", question.host, question.fingerprint, ToastKind::Info, 0, question, {}});
    co_return next(_hostKeys, "host key", false);
}

QCoro::Task<std::optional<QString>> ScriptedUiFeedback::askSecret(LoginPrompt prompt) {
    _recorded.append({"secret", prompt.title, prompt.prompt, ToastKind::Info, 0, {}, prompt});
    co_return next(_secrets, "secret", std::optional<QString>());
}

void ScriptedUiFeedback::offerUpdate(const UpdateOffer& offer) {
    RecordedFeedback item;
    item.kind = QStringLiteral("update");
    // The version becomes decimal text, so 42 is compared as "42" in a summary.
    item.title = QString::number(offer.versionNumber);
    item.text = offer.installerPath;
    item.update = offer;
    _recorded.append(item);
}

QCoro::Task<std::optional<QString>> ScriptedUiFeedback::askFolder(QString title, QString start) {
    _recorded.append({"folder", title, start, ToastKind::Info, 0, {}, {}});
    co_return next(_folders, "folder", std::optional<QString>());
}

QCoro::Task<std::optional<QString>> ScriptedUiFeedback::askFile() {
    _recorded.append({"file", {}, {}, ToastKind::Info, 0, {}, {}});
    co_return next(_files, "file", std::optional<QString>());
}

QCoro::Task<QStringList> ScriptedUiFeedback::askFiles() {
    _recorded.append({"files", {}, {}, ToastKind::Info, 0, {}, {}});
    co_return next(_fileLists, "files", QStringList());
}
