#pragma once
// The tests' side of the user-feedback seam: every toast, snack bar and question is recorded
// in order, and each question is answered from a script queued by the test. A question with
// no scripted answer fails the test and is declined.

#include "common/ui_feedback.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <memory>
#include <variant>

struct RecordedFeedback {
    // "toast", "snackbar", "termEditor", "confirm", "syncPassword", "hostKey", "secret",
    // "update", "folder" (its text the folder it starts in), "file", "files"
    QString kind;
    QString title;
    QString text;
    ToastKind toastKind = ToastKind::Info;
    int displayMilliseconds = 0;
    HostKeyQuestion hostKey;
    LoginPrompt prompt;
    SnackBarPlace place = SnackBarPlace::Top;
    UpdateOffer update{};
    // A question's answers, the refusing one first, and how the accepting one looks.
    QStringList answers{};
    AcceptStyle acceptStyle = AcceptStyle::Plain;
};

class ScriptedUiFeedback : public UiFeedback {
public:
    // Installs a fresh instance as the current seam and returns it.
    static std::shared_ptr<ScriptedUiFeedback> install();

    void answerConfirm(bool accept) { _confirms.push_back(accept); }
    void answerSyncPassword(std::optional<SyncPasswordEntry> entry) {
        _syncPasswords.push_back(entry);
    }
    void answerHostKey(bool trust) { _hostKeys.push_back(trust); }
    void answerSecret(std::optional<QString> secret) { _secrets.push_back(secret); }
    void answerFolder(std::optional<QString> path) { _folders.push_back(path); }
    void answerFile(std::optional<QString> path) { _files.push_back(path); }
    void answerFiles(QStringList paths) { _fileLists.push_back(paths); }

    const QList<RecordedFeedback>& recorded() const { return _recorded; }
    QList<RecordedFeedback> recorded(const QString& kind) const;
    // "kind:title:text" for each recorded item, handy for comparing a whole sequence.
    QStringList summary() const;

    void showToast(const QString& title, const QString& description, ToastKind kind,
                   int displayMilliseconds) override;
    void showSnackBar(const QString& title, const QString& message, int displayMilliseconds,
                      SnackBarPlace place) override;
    void showTermEditor(const QString& path) override;
    QCoro::Task<bool> confirm(const QString& title, const QString& message,
                              const QString& acceptText, const QString& rejectText,
                              AcceptStyle acceptStyle) override;
    QCoro::Task<std::optional<SyncPasswordEntry>> askSyncPassword() override;
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion question) override;
    QCoro::Task<std::optional<QString>> askSecret(LoginPrompt prompt) override;
    void offerUpdate(const UpdateOffer& offer) override;
    QCoro::Task<std::optional<QString>> askFolder(QString title, QString start) override;
    QCoro::Task<std::optional<QString>> askFile() override;
    QCoro::Task<QStringList> askFiles() override;

private:
    template <class T>
    T next(std::deque<T>& queue, const char* what, T fallback);

    QList<RecordedFeedback> _recorded;
    std::deque<bool> _confirms;
    std::deque<std::optional<SyncPasswordEntry>> _syncPasswords;
    std::deque<bool> _hostKeys;
    std::deque<std::optional<QString>> _secrets;
    std::deque<std::optional<QString>> _folders;
    std::deque<std::optional<QString>> _files;
    std::deque<QStringList> _fileLists;
};
