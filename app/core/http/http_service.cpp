/*
 * Puts a layer without exceptions over HttpClient for the callers of the service API. Each request
 * method starts a client task and hands it to deliver, which awaits it, runs the callbacks and
 * turns a failure into an empty result. The constructor ties the client to the signed-in user and
 * installs the routines that other services call back.
 */
#include "core/http/http_service.h"

#include "core/common/instance_registry.h"
#include "core/http/api/user_api.h"
#include "core/http/service_address.h"
#include "core/logic/auto_sync.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"

namespace {

// The request's failure, or the failure of onSuccess, reaches onError; a failure of
// onError itself still runs onDone and then propagates.
QCoro::Task<std::optional<OrderedJson>> deliver(QCoro::Task<OrderedJson> request,
                                                RequestCallbacks callbacks) {
    std::optional<OrderedJson> body;
    try {
        body = co_await std::move(request);
        if (callbacks.onSuccess) {
            callbacks.onSuccess(*body);
        }
    } catch (const std::exception& error) {
        // When onSuccess threw, the body had already been stored; clearing it makes the caller see
        // a failure as well.
        body.reset();
        if (callbacks.onError) {
            try {
                callbacks.onError(error);
            } catch (...) {
                // The rethrow skips the call at the end of the function, so onDone has to run
                // here.
                if (callbacks.onDone) {
                    callbacks.onDone();
                }
                throw;
            }
        }
    }
    if (callbacks.onDone) {
        callbacks.onDone();
    }
    co_return body;
}

}  // namespace

// The token function captures this, so the object must stay at its address while the client is in
// use. The client is declared after the user service the function reads.
HttpService::HttpService()
    : _userService(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _configService(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _hostService(InstanceRegistry::findOrPut<HostServiceLogic>()),
      _groupService(InstanceRegistry::findOrPut<GroupServiceLogic>()),
      _certificateService(InstanceRegistry::findOrPut<CertificateServiceLogic>()),
      _commandService(InstanceRegistry::findOrPut<CommandServiceLogic>()),
      _notesService(InstanceRegistry::findOrPut<NotesServiceLogic>()),
      _noteGroupsService(InstanceRegistry::findOrPut<NoteGroupsServiceLogic>()),
      _forwardService(InstanceRegistry::findOrPut<ForwardServiceLogic>()),
      _client(serviceBaseAddress(), [this]() -> std::optional<QString> {
          // Holding the shared pointer keeps the user alive while the token is copied, even if the
          // state changes.
          const std::shared_ptr<UserModel> user = _userService->state().user.get();
          return user ? user->token : std::nullopt;
      }) {
    // Every further HttpService passes the same two functions again.
    UserServiceLogic::setUserInfoRequest(&UserApi::getUserInfo);
    setAutoSyncRoutine(&syncOnChange);
}

QCoro::Task<std::optional<OrderedJson>> HttpService::get(QString path,
                                                         QueryParameters queryParameters,
                                                         RequestCallbacks callbacks) {
    // A QCoro task starts running at once but keeps its exception until awaited, so a failure
    // surfaces inside deliver's try block and not here.
    QCoro::Task<OrderedJson> request = _client.get(path, queryParameters);
    co_return co_await deliver(std::move(request), std::move(callbacks));
}

QCoro::Task<std::optional<OrderedJson>> HttpService::postJson(QString path,
                                                              std::optional<OrderedJson> data,
                                                              RequestCallbacks callbacks) {
    QCoro::Task<OrderedJson> request = _client.postJson(path, data);
    co_return co_await deliver(std::move(request), std::move(callbacks));
}

// Fixed to the login path. Without callbacks, the empty result is all the caller learns of a
// failure.
QCoro::Task<std::optional<OrderedJson>> HttpService::postForm(FormFields map) {
    QCoro::Task<OrderedJson> request = _client.postForm(QStringLiteral("/user/login"), map);
    const RequestCallbacks none;
    co_return co_await deliver(std::move(request), none);
}

// The registry owns the instance, so callers borrow the reference.
HttpService& httpService() {
    return *InstanceRegistry::findOrPut<HttpService>();
}
