#pragma once
// The connect of a worker: TCP connection and key exchange, the private keys read, the host
// key checked against the remembered keys (an unknown one is put to the user; a changed one,
// or one of another type where a key is remembered, is refused before anything of the login
// is sent), then the login itself.

#include "platform/ssh/keyboard_interactive.h"
#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/worker_reply.h"

#include <memory>
#include <variant>

WorkerJob loginJob(SshWorker& worker, SshConnectOptions options,
                   std::shared_ptr<KeyboardInteractiveAnswerer> answerer,
                   ReplySender<std::monostate> reply);
