/*
 * Holds the one UiFeedback object of the application, which current() hands out and
 * showToastFlat() forwards to. Until install() supplies another, a console version prints messages
 * and answers questions with a refusal or nothing.
 */
#include "core/common/ui_feedback.h"

#include <cstdio>

namespace {

// Without a window nobody can answer: print what would be shown and decline.
class ConsoleFeedback final : public UiFeedback {
public:
    void showToast(const QString& title, const QString& description, ToastKind, int) override {
        print(title + ": " + description);
    }
    void showSnackBar(const QString& title, const QString& message) override {
        print(title + ": " + message);
    }
    QCoro::Task<bool> confirm(const QString& title, const QString&, const QString&,
                              const QString&) override {
        print(title);
        co_return false;
    }
    QCoro::Task<std::optional<SyncPasswordEntry>> askSyncPassword() override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion) override { co_return false; }
    QCoro::Task<std::optional<QString>> askSecret(LoginPrompt) override { co_return std::nullopt; }

private:
    static void print(const QString& line) {
        // The flush makes the line appear at once even when stdout is a pipe or a file.
        std::fputs((line + '\n').toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
};

// The static inside the function is built on first use, so no start-up order has to be kept.
std::shared_ptr<UiFeedback>& installed() {
    static std::shared_ptr<UiFeedback> feedback = std::make_shared<ConsoleFeedback>();
    return feedback;
}

}  // namespace

// The reference owns nothing: install() may destroy the object behind it, so ask again rather than
// store it.
UiFeedback& UiFeedback::current() {
    return *installed();
}

void UiFeedback::install(std::shared_ptr<UiFeedback> feedback) {
    // Null brings back the console version, so current() always has an object to dereference.
    installed() = feedback ? std::move(feedback) : std::make_shared<ConsoleFeedback>();
}

void showToastFlat(const QString& title, const QString& description, ToastKind kind,
                   int displayMilliseconds) {
    UiFeedback::current().showToast(title, description, kind, displayMilliseconds);
}
