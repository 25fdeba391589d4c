#pragma once
// The one seam through which logic tells the user something or asks a question: toasts,
// snack bars, the dialogs of sync, host keys and logins, and the file pickers. Logic calls
// UiFeedback::current() and awaits the answer; the window installs the widget
// implementation, tests install one that answers from a script. Logic never builds a
// dialog itself.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

enum class ToastKind { Info, Success, Warning, Error };

// How a question's accepting answer looks: Danger draws it in red, for what cannot be undone.
// Guarded makes the refusing answer the default, which Enter and Esc give: for a question
// that someone else can raise (a host offering a file), where only a deliberate click on the
// accepting answer may say yes.
enum class AcceptStyle { Plain, Danger, Guarded };

inline constexpr int kDefaultToastMilliseconds = 2000;
inline constexpr int kDefaultSnackBarMilliseconds = 3000;

// Where a snack bar shows: across the top middle of the window or along its bottom.
enum class SnackBarPlace { Top, Bottom };

// The two passwords typed into the sync-password dialog, as typed.
struct SyncPasswordEntry {
    QString password;
    QString confirmation;
};

struct HostKeyQuestion {
    QString host;
    int port = 22;
    QString keyType;
    QString fingerprint;  // "SHA256:..."
};

// A newer release whose installer has been downloaded and has passed its signature test.
struct UpdateOffer {
    QString installerPath;
    int64_t versionNumber = 0;
    QString releaseNotes;
};

struct LoginPrompt {
    // A password login's dialog has one answer, which takes the field as typed; a
    // keyboard-interactive prompt's can be cancelled.
    enum class Method { Password, KeyboardInteractive };

    QString title;        // the dialog's title, or what is being logged into ("user@host")
    QString instruction;  // the server's instruction text, may be empty
    QString prompt;       // the prompt text itself
    bool echo = false;    // false: mask what is typed
    Method method = Method::Password;
};

class UiFeedback {
public:
    virtual ~UiFeedback() = default;

    virtual void showToast(const QString& title, const QString& description, ToastKind kind,
                           int displayMilliseconds) = 0;
    virtual void showSnackBar(const QString& title, const QString& message,
                              int displayMilliseconds = kDefaultSnackBarMilliseconds,
                              SnackBarPlace place = SnackBarPlace::Top) = 0;

    // A question with two answers; true when the user accepts.
    virtual QCoro::Task<bool> confirm(const QString& title, const QString& message,
                                      const QString& acceptText, const QString& rejectText,
                                      AcceptStyle acceptStyle) = 0;

    // The sync-password notice followed by the dialog with two password fields; nothing when
    // the user leaves without answering.
    virtual QCoro::Task<std::optional<SyncPasswordEntry>> askSyncPassword() = 0;

    // An unknown host key: true when the user trusts it.
    virtual QCoro::Task<bool> askTrustHostKey(HostKeyQuestion question) = 0;

    // A password or a keyboard-interactive answer; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> askSecret(LoginPrompt prompt) = 0;

    // The local file editor on `path`, in a dialog over the window.
    virtual void showTermEditor(const QString& path) = 0;

    // Offers the downloaded release to the user, who may start, skip or postpone it; returns
    // at once.
    virtual void offerUpdate(const UpdateOffer& offer) = 0;

    // The system's pickers: the path of a folder, or of one existing file, that the user
    // chose; nothing when cancelled. The folder picker's title says what the folder is for;
    // it opens in `start` (its own choice when that is empty).
    virtual QCoro::Task<std::optional<QString>> askFolder(QString title, QString start) = 0;
    virtual QCoro::Task<std::optional<QString>> askFile() = 0;
    // Several existing files, in the order chosen; none when cancelled.
    virtual QCoro::Task<QStringList> askFiles() = 0;

    // The implementation in use: the one installed last, or one that only prints and
    // declines every question when none is installed.
    static UiFeedback& current();
    static void install(std::shared_ptr<UiFeedback> feedback);
};

// The line an offer becomes where no card can be shown.
void printUpdateOffer(const UpdateOffer& offer);

// The toast every screen uses, with the two-second default display time.
void showToastFlat(const QString& title, const QString& description,
                   ToastKind kind = ToastKind::Info,
                   int displayMilliseconds = kDefaultToastMilliseconds);
