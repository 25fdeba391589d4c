#pragma once
// The window's side of the user-feedback seam: toasts, snack bars and dialogs drawn inside
// the main window, and the system's file dialogs over it. Without a window to draw in, a
// notice is printed and a question is declined. The update card is the program's own:
// whoever installs the feedback hands in how to build it; without that the offer is printed.

#include "common/ui_feedback.h"

#include <functional>

class QWidget;

class WidgetUiFeedback : public UiFeedback {
public:
    using UpdateCard = std::function<QWidget*(const UpdateOffer&)>;

    explicit WidgetUiFeedback(UpdateCard updateCard = {});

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
    QCoro::Task<std::optional<QString>> askFolder(QString title, QString start) override;
    QCoro::Task<std::optional<QString>> askFile() override;
    QCoro::Task<QStringList> askFiles() override;
    // The card on the window's full-screen overlay, above every dialog.
    void offerUpdate(const UpdateOffer& offer) override;

private:
    UpdateCard _updateCard;
};
