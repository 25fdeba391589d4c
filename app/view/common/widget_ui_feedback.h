#pragma once
// The window's side of the user-feedback seam: toasts, snack bars and dialogs drawn inside
// the main window. Without a window to draw in, a notice is printed and a question is
// declined.

#include "common/ui_feedback.h"

class WidgetUiFeedback : public UiFeedback {
public:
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
};
