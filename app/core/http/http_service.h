#pragma once
// The one client of the service API. Constructing it registers the nine record services
// that the token header and the cloud backup read (keeping the instances the registry
// holds), and builds an HttpClient under the base address whose token is read afresh from
// the signed-in user for every request. `httpService()` is the process's instance; the
// settings controller builds its own, which shares the registered services. (The AI
// assistant's anonymous event stream has a client of its own, core/http/sse_client.h.)
//
// get, postJson and postForm never fail: every failure of the request ends in no reply
// body. Judging the envelope's "success" is the caller's business.
//
// The cloud backup (autoSync to updateLocalData) lives in core/backup.

#include "core/common/json.h"
#include "core/http/http_client.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class UserServiceLogic;
class ConfigServiceLogic;
class HostServiceLogic;
class GroupServiceLogic;
class CertificateServiceLogic;
class CommandServiceLogic;
class NotesServiceLogic;
class NoteGroupsServiceLogic;
class ForwardServiceLogic;
class SyncBound;

// Optional callbacks of a request: onSuccess gets the reply body; onError gets the failure
// of the request or of onSuccess; onDone runs in every case, also when onError fails.
struct RequestCallbacks {
    std::function<void(const OrderedJson&)> onSuccess;
    std::function<void(const std::exception&)> onError;
    std::function<void()> onDone;
};

class HttpService {
public:
    HttpService();

    HttpClient& client() { return _client; }

    QCoro::Task<std::optional<OrderedJson>> get(QString path, QueryParameters queryParameters = {},
                                                RequestCallbacks callbacks = {});
    QCoro::Task<std::optional<OrderedJson>> postJson(QString path,
                                                     std::optional<OrderedJson> data = {},
                                                     RequestCallbacks callbacks = {});
    // The fields as a multipart form to "/user/login".
    QCoro::Task<std::optional<OrderedJson>> postForm(FormFields map);

    // The upload with its toasts, whatever the sync settings say. A bound, when given, is
    // paused while the sync-password dialog is open.
    QCoro::Task<> autoSync(SyncBound* bound = nullptr);
    // The sync password, asking the user to set one when none is stored; the empty text
    // when there is none to use, and without asking once the bound has passed.
    QCoro::Task<QString> checkSynPwd(SyncBound* bound = nullptr);
    // Builds, encrypts and posts the backup; true when the service took it.
    QCoro::Task<bool> syncToServer(QString password);
    // Fetches, decrypts and merges one backup.
    QCoro::Task<> syncFromServer(QString backupId);
    // Adds and updates the records of a decrypted backup; deletes none.
    void updateLocalData(const OrderedJson& document);

private:
    std::shared_ptr<UserServiceLogic> _userService;
    std::shared_ptr<ConfigServiceLogic> _configService;
    std::shared_ptr<HostServiceLogic> _hostService;
    std::shared_ptr<GroupServiceLogic> _groupService;
    std::shared_ptr<CertificateServiceLogic> _certificateService;
    std::shared_ptr<CommandServiceLogic> _commandService;
    std::shared_ptr<NotesServiceLogic> _notesService;
    std::shared_ptr<NoteGroupsServiceLogic> _noteGroupsService;
    std::shared_ptr<ForwardServiceLogic> _forwardService;
    HttpClient _client;
};

// The routine behind autoSyncCloud, which the record services call after their changes:
// starts HttpService::autoSync without awaiting it when the settings ask for it. Building
// the service installs it; it lives with the backup (core/backup/sync_triggers.cpp).
QCoro::Task<> syncOnChange();

// The process's instance, built on first use (start-up builds it once the record adapters
// are registered).
HttpService& httpService();
