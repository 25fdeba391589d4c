/*
 * Loads the QR code and friends lists into the shared state and looks for newer releases. An
 * update passes through checkUpdate(), which compares versions, then _offer(), which downloads the
 * installer and has _verified() test its signature before the user is asked. The public coroutines
 * hold a share of the object while they wait, so it must be owned by a shared_ptr. _downloading
 * keeps update checks from downloading side by side.
 */
#include "core/configs/configs_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/pool_task.h"
#include "common/timer_source.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/util/private_temp_folder.h"
#include "core/http/api/config_api.h"
#include "core/http/api/user_api.h"
#include "core/logic/active_status/active_status_service_logic.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace {

// The installer's name: the address's last path segment as written, with the query (the
// server may tell releases apart by it). Nothing that could leave the folder is taken.
QString installerFileName(const QUrl& address) {
    const QString path = address.path(QUrl::FullyEncoded);
    // A path /dl/app.run with the query v=3 gives "app.run?v=3". Without a slash lastIndexOf()
    // returns -1 and the whole path is taken.
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (address.hasQuery()) {
        name += u'?' + address.query(QUrl::FullyEncoded);
    }
    if (name.isEmpty() || name == "." || name == "..") {
        throw std::runtime_error(
            ("no file name in the download address " + address.toString()).toStdString());
    }
    return name;
}

// The detached signature lies at the installer's address with ".p7s" after its path.
QUrl signatureAddress(QUrl address) {
    // The path is already percent-encoded; StrictMode keeps it so, where the default mode would
    // turn "%20" into "%2520". The query stays: /dl/app.run?v=3 becomes /dl/app.run.p7s?v=3.
    address.setPath(address.path(QUrl::FullyEncoded) + QStringLiteral(".p7s"), QUrl::StrictMode);
    return address;
}

QString updateFolderName() {
    return perUserFolderName(QStringLiteral("Korvane_update"));
}

void printProgress(qint64 received, qint64 total) {
    // Without a length there is no share to tell.
    if (total <= 0) {
        printLine(QStringLiteral("下载进度: %1 字节").arg(received));
        return;
    }
    // 512 of 2048 bytes print as 25%; the share is rounded to a whole number.
    const double percent = double(received) / double(total) * 100.0;
    printLine(QStringLiteral("下载进度: %1%").arg(std::llround(percent)));
}

template <class Model>
QList<Model> modelsOfData(const std::optional<OrderedJson>& body, const char* endpoint) {
    if (!body) {
        throw std::runtime_error(std::string("no reply from ") + endpoint);
    }
    QList<Model> models;
    for (const OrderedJson& element : reqArray(*body, "data")) {
        models.append(Model::fromJson(element));
    }
    return models;
}

}  // namespace

ConfigsLogic::ConfigsLogic(InstallerVerifier verifier)
    : state(std::make_shared<ConfigsState>()),
      activeStatusState((InstanceRegistry::findOrPut<ActiveStatusServiceLogic>(),
                         InstanceRegistry::find<ActiveStatusState>())),
      _verifier(std::move(verifier)) {}

ConfigsLogic::~ConfigsLogic() = default;

void ConfigsLogic::onStart() {
    // The timer is kept in a member because it has to outlive this call. Both loads start together
    // and neither waits for the other.
    _firstLoad = TimerSource::current().createTimer();
    _firstLoad->start(kFirstLoadDelay, [this] {
        runDetached(getQRCodes());
        runDetached(getFriendsLogo());
    });
}

QCoro::Task<> ConfigsLogic::getQRCodes() {
    // A suspended coroutine holds only a bare this; the extra share keeps the object alive until
    // the reply has been stored.
    const auto alive = shared_from_this();
    const std::optional<OrderedJson> body = co_await UserApi::getGroupQrcode();
    state->qrCodes.replace(modelsOfData<QRCodeModel>(body, "/groups_qrcode"));
}

QCoro::Task<> ConfigsLogic::getFriendsLogo() {
    const auto alive = shared_from_this();
    const std::optional<OrderedJson> body = co_await UserApi::getFriendsLogo();
    state->friends.replace(modelsOfData<Friend>(body, "/friends"));
}

// `manual` marks a check the user asked for and decides only whether toasts are shown. A reply
// that is missing, unsuccessful or malformed ends the check silently in both cases.
QCoro::Task<> ConfigsLogic::checkUpdate(bool manual) {
    const auto alive = shared_from_this();
    const std::optional<OrderedJson> reply = co_await ConfigApi::getNewVersion(0);
    if (!reply || !reply->is_object() || reply->value("success", OrderedJson()) != true) {
        co_return;
    }
    int64_t version = 0;
    QString url;
    QString note;
    try {
        const OrderedJson& data = reqObject(*reply, "data");
        version = reqInt(data, "versNum");
        // The address and the note are read only for a newer version, so a reply without an update
        // may lack them.
        if (version > kVersionNumber) {
            url = reqString(data, "downUrl");
            note = optString(data, "note").value_or(QString());
        }
    } catch (const std::exception&) {
        co_return;
    }
    if (version <= kVersionNumber) {
        if (manual) {
            showToastFlat(QStringLiteral("检查更新成功"), QStringLiteral("当前已是最新版本"),
                          ToastKind::Success);
        }
        co_return;
    }
    const std::shared_ptr<ActiveStatusModel> status = activeStatusState->status.get();
    // No status or no stored choice counts as 0. Only the very version skipped is passed over:
    // after skipping 12, version 13 is still offered.
    const int64_t skipped = status ? status->skipVersion.value_or(0) : 0;
    if (version == skipped) {
        printLine(QStringLiteral("跳过版本 %1 不进行更新").arg(version));
        co_return;
    }
    if (_downloading) {
        printLine(QStringLiteral("新版本 %1 正在下载，本次检查不再下载").arg(version));
        co_return;
    }
    // No co_await lies between the test above and this line, so no other check on the same thread
    // can slip in.
    _downloading = true;
    // A shared_ptr runs its deleter even for a null pointer, so the flag drops on return and on
    // exception alike. Being declared after `alive`, it is destroyed first, while the object still
    // exists.
    const std::shared_ptr<void> lowered(nullptr, [this](void*) { _downloading = false; });
    co_await _offer(manual, version, url, note);
}

QCoro::Task<> ConfigsLogic::_offer(bool manual, int64_t version, QString url, QString note) {
    // Stays empty unless onSuccess runs, which is how a failed download is told from a finished
    // one below.
    QString saved;
    const DownloadFailure onFailure = [manual](const std::exception& error) {
        printLine(QStringLiteral("下载失败: ") + QString::fromUtf8(error.what()));
        if (manual) {
            showToastFlat(QStringLiteral("检查更新失败"),
                          QStringLiteral("因网络原因下载新版本失败，请稍后重试"),
                          ToastKind::Warning);
        }
    };
    // Capturing `saved` by reference works because downloadFile() is awaited to its end within
    // this coroutine's frame.
    const DownloadSuccess onSuccess = [&saved](const QString& filePath) {
        printLine(QStringLiteral("下载成功: 文件保存在 ") + filePath);
        saved = filePath;
    };
    const DownloadProgress onProgress = printProgress;
    co_await downloadFile(url, onFailure, onProgress, onSuccess);
    if (saved.isEmpty()) {
        co_return;
    }
    const bool verified = co_await _verified(url, saved);
    if (!verified) {
        co_return;
    }
    UiFeedback::current().offerUpdate({saved, version, note});
}

QCoro::Task<bool> ConfigsLogic::_verified(QString url, QString filePath) {
    // Takes the reason from whichever step fails; one recorded by the signature request skips the
    // test of the file.
    QString refusal;
    QByteArray signature;
    QCoro::Task<QByteArray> request =
        ownHttpService.client().getBytes(signatureAddress(QUrl(url)).toString());
    try {
        signature = co_await std::move(request);
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (refusal.isEmpty()) {
        // The test reads the whole installer, which is no work for the UI thread.
        const InstallerVerifier verifier = _verifier;
        // The lambda gets copies of the verifier, path and signature, so the worker thread never
        // touches this object. A verification error is returned as text rather than thrown across
        // threads.
        QCoro::Task<QString> test =
            runInPool(*QThreadPool::globalInstance(), [verifier, filePath, signature] {
                try {
                    verifier.verify(filePath, signature);
                    return QString();
                } catch (const InstallerVerificationError& error) {
                    return QString::fromUtf8(error.what());
                }
            });
        refusal = co_await std::move(test);
    }
    if (!refusal.isEmpty()) {
        printLine(QStringLiteral("安装包未通过校验，已删除: ") + refusal);
        // A refused installer is deleted, and false keeps _offer() from presenting it.
        QFile::remove(filePath);
        co_return false;
    }
    // Runnable only once it is known to be the publisher's.
    QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    co_return true;
}

QCoro::Task<> ConfigsLogic::downloadFile(QString url, DownloadFailure onFailure,
                                         DownloadProgress onProgress, DownloadSuccess onSuccess) {
    const auto alive = shared_from_this();
    HttpClient& client = ownHttpService.client();
    QString filePath;
    try {
        // The HEAD request goes first, so an address that fails it ends the run before a folder or
        // file is made.
        QCoro::Task<> head = client.head(url);
        co_await std::move(head);
        const QString name = installerFileName(QUrl(url));
        filePath = QDir(privateTempFolder(updateFolderName())).filePath(name);
        QCoro::Task<> download = client.download(url, filePath, onProgress, kMaxInstallerBytes);
        // An exception from any step so far, a refused private folder included, goes to onFailure
        // and ends the run.
        co_await std::move(download);
    } catch (const std::exception& error) {
        onFailure(error);
        co_return;
    }
    // Called outside the try block, so an exception thrown by the callback itself is not reported
    // as a failed download.
    onSuccess(filePath);
}
