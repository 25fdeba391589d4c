#include "core/term/term_model.h"

#include "core/common/instance_registry.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/term/term_connect.h"
#include "core/term/term_output_events.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

TermModel::TermModel(std::shared_ptr<vantle::Terminal> terminal,
                     std::shared_ptr<vantle::TerminalController> terminalController,
                     std::shared_ptr<HostModel> host, QString id)
    : id(std::move(id)),
      terminal(std::move(terminal)),
      terminalController(std::move(terminalController)),
      host(std::move(host)),
      forwardService(InstanceRegistry::findOrPut<ForwardServiceLogic>()) {}

TermModel::~TermModel() = default;

QCoro::Task<> TermModel::reConnect(TermOutputEvents& events) {
    if (_closed) {
        co_return;
    }
    // The previous session goes first, so that two shells never write into one screen and
    // its connection does not outlive its use.
    _wiring.reset();
    if (_connecting) {
        _connecting->close();
        _connecting.reset();
    }
    if (sshClient) {
        sshClient->close();
    }
    const std::shared_ptr<TermModel> self = shared_from_this();
    QCoro::Task<TermConnect::End> connecting =
        TermConnect::run(self, TermConnect::Road::Reconnect, QPointer<TermOutputEvents>(&events));
    co_await std::move(connecting);
}

void TermModel::close() {
    _closed = true;
    _wiring.reset();
    if (_connecting) {
        _connecting->close();
        _connecting.reset();
    }
}
