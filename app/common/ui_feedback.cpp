/*
 * Keeps the feedback implementation in use and supplies the one that serves until a window
 * installs its own. That fallback turns notices into printed lines and answers each question at
 * once with the refusing or empty value, so callers need no special case for running without a
 * window.
 */
#include "common/ui_feedback.h"

#include "common/console.h"

namespace {

// Without a window nobody can answer: print what would be shown and decline.
class ConsoleFeedback final : public UiFeedback {
public:
    // Kind and display time mean nothing on a console and are dropped. printLine writes out
    // control characters, so a description with a line feed still takes one line.
    void showToast(const QString& title, const QString& description, ToastKind, int) override {
        printLine(title + ": " + description);
    }
    void showSnackBar(const QString& title, const QString& message, int, SnackBarPlace) override {
        printLine(title + ": " + message);
    }
    void showTermEditor(const QString& path) override {
        printLine(QStringLiteral("Edit: ") + path);
    }
    QCoro::Task<bool> confirm(const QString& title, const QString&, const QString&, const QString&,
                              AcceptStyle) override {
        // Only the title is printed; the message and the two answer texts are not.
        printLine(title);
        co_return false;
    }
    QCoro::Task<std::optional<SyncPasswordEntry>> askSyncPassword() override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion) override { co_return false; }
    QCoro::Task<std::optional<QString>> askSecret(LoginPrompt) override { co_return std::nullopt; }
    void offerUpdate(const UpdateOffer& offer) override { printUpdateOffer(offer); }
    QCoro::Task<std::optional<QString>> askFolder(QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> askFile() override { co_return std::nullopt; }
    // There is no optional here: the empty list itself is the cancelled answer.
    QCoro::Task<QStringList> askFiles() override { co_return QStringList(); }
};

std::shared_ptr<UiFeedback>& installedFeedback() {
    static std::shared_ptr<UiFeedback> feedback = std::make_shared<ConsoleFeedback>();
    return feedback;
}

}  // namespace

UiFeedback& UiFeedback::current() {
    return *installedFeedback();
}

// Null puts the console fallback back, so current() has an object to refer to after this call too.
void UiFeedback::install(std::shared_ptr<UiFeedback> feedback) {
    installedFeedback() = feedback ? std::move(feedback) : std::make_shared<ConsoleFeedback>();
}

void printUpdateOffer(const UpdateOffer& offer) {
    // The path is filled in last, so a "%1" inside it is not taken for a placeholder. Version 12
    // at /tmp/a ends in "12: /tmp/a".
    printLine(QStringLiteral("新版本 %1: %2").arg(offer.versionNumber).arg(offer.installerPath));
}

void showToastFlat(const QString& title, const QString& description, ToastKind kind,
                   int displayMilliseconds) {
    UiFeedback::current().showToast(title, description, kind, displayMilliseconds);
}
