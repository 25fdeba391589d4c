#pragma once
// The settings controller, one instance for the process (the hosts page's controller
// registers it first). It keeps the settings page's community and partner lists, loading
// both three seconds after its registration and again whenever the settings page is built,
// and it runs the update check: the service's newest release against the built-in version
// number, the installer downloaded into this user's private temporary folder, its detached
// signature tested, and only then the release offered on the update card.

#include "core/configs/configs_state.h"
#include "core/http/http_service.h"

#include "platform/signing/installer_verifier.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class ActiveStatusState;
class Timer;

class ConfigsLogic : public std::enable_shared_from_this<ConfigsLogic> {
public:
    // The release this program is; only a greater version number counts as newer.
    static constexpr int64_t kVersionNumber = 11;
    static constexpr std::chrono::seconds kFirstLoadDelay{3};
    // An installer longer than this is not downloaded (nor kept): a server, or whoever stands
    // between, could otherwise fill the disk.
    static constexpr qint64 kMaxInstallerBytes = qint64(512) * 1024 * 1024;

    using DownloadFailure = std::function<void(const std::exception& error)>;
    using DownloadSuccess = std::function<void(const QString& filePath)>;

    // Registers the activity record's service when it is missing.
    explicit ConfigsLogic(InstallerVerifier verifier = InstallerVerifier::builtIn());
    ~ConfigsLogic();

    // Runs once, when the registry takes this instance: schedules the first load.
    void onStart();

    // Each replaces its list with the reply's "data", element by element in reply order; a
    // failed request, a missing array or one malformed element raises and keeps the list.
    QCoro::Task<> getQRCodes();
    QCoro::Task<> getFriendsLogo();

    // Asks the service for the newest release and, when it is newer and not skipped,
    // downloads, tests and offers it. Raises nothing; only a manual check tells the user
    // that there is nothing newer or that the download failed.
    QCoro::Task<> checkUpdate(bool manual);

    // HEAD of the address, then its GET into this user's private temporary folder under the
    // address's last path segment (query kept). Ends in exactly one of the two callbacks.
    QCoro::Task<> downloadFile(QString url, DownloadFailure onFailure, DownloadProgress onProgress,
                               DownloadSuccess onSuccess);

    const std::shared_ptr<ConfigsState> state;
    HttpService ownHttpService;
    const std::shared_ptr<ActiveStatusState> activeStatusState;

private:
    QCoro::Task<> _offer(bool manual, int64_t version, QString url, QString note);
    // Fetches the installer's signature and tests the file; a file that fails is deleted.
    QCoro::Task<bool> _verified(QString url, QString filePath);

    InstallerVerifier _verifier;
    std::unique_ptr<Timer> _firstLoad;
    // A download (with its test) is under way; a second check must not write the same file.
    bool _downloading = false;
};
