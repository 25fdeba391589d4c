#pragma once
// The jobs that open channels on a worker: a pty shell, a command, a direct-tcpip stream.

#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/worker_reply.h"

#include <QPointer>

#include <memory>
#include <variant>

// Where the opened channel's output goes.
struct ChannelTarget {
    int id = 0;
    QPointer<SshChannel> ui;
    std::shared_ptr<SshChannel::Counters> counters;
};

WorkerJob openShellJob(SshWorker& worker, ChannelTarget target, SshPtyRequest pty,
                       ReplySender<std::monostate> reply);
WorkerJob openDirectTcpipJob(SshWorker& worker, ChannelTarget target, QByteArray host, int port,
                             ReplySender<std::monostate> reply);
WorkerJob execJob(SshWorker& worker, QByteArray command, SshExecBounds bounds,
                  ReplySender<SshExecResult> reply);
