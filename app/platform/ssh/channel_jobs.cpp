#include "platform/ssh/channel_jobs.h"

#include "platform/ssh/ssh_error.h"

namespace {

using Kind = SshError::Kind;

// How long a stopped command's channel is left to the server to end the command and close.
constexpr std::chrono::seconds kStoppedCommandGrace{5};

SshError channelError(ssh_session session, const QString& what) {
    return SshError(Kind::Channel,
                    what + QStringLiteral(": ") + QString::fromUtf8(ssh_get_error(session)));
}

}  // namespace

WorkerJob openShellJob(SshWorker& worker, ChannelTarget target, SshPtyRequest pty,
                       ReplySender<std::monostate> reply) {
    ssh_session session = worker.session();
    ChannelHandle channel(ssh_channel_new(session));
    const QByteArray terminalType = pty.terminalType.toUtf8();
    int rc = SSH_AGAIN;
    co_await worker.retry([&] { return ssh_channel_open_session(channel.get()); }, rc);
    if (rc != SSH_OK) {
        reply.reject(channelError(session, QStringLiteral("The server refused a session channel")));
        co_return;
    }
    co_await worker.retry(
        [&] {
            return ssh_channel_request_pty_size(channel.get(), terminalType.constData(),
                                                pty.columns, pty.rows);
        },
        rc);
    if (rc != SSH_OK) {
        reply.reject(channelError(session, QStringLiteral("The server refused a pty")));
        co_return;
    }
    co_await worker.retry([&] { return ssh_channel_request_shell(channel.get()); }, rc);
    if (rc != SSH_OK) {
        reply.reject(channelError(session, QStringLiteral("The server refused a shell")));
        co_return;
    }
    worker.addService(target.id, std::make_shared<WorkerChannel>(
                                     target.id, std::move(channel), target.ui, target.counters,
                                     worker.mailbox(), worker.windowBudget()));
    reply.resolve({});
}

WorkerJob openDirectTcpipJob(SshWorker& worker, ChannelTarget target, QByteArray host, int port,
                             ReplySender<std::monostate> reply) {
    ssh_session session = worker.session();
    ChannelHandle channel(ssh_channel_new(session));
    int rc = SSH_AGAIN;
    co_await worker.retry(
        [&] {
            return ssh_channel_open_forward(channel.get(), host.constData(), port, "127.0.0.1", 0);
        },
        rc);
    if (rc != SSH_OK) {
        reply.reject(channelError(session, QStringLiteral("The server refused a channel to %1:%2")
                                               .arg(QString::fromUtf8(host))
                                               .arg(port)));
        co_return;
    }
    worker.addService(target.id, std::make_shared<WorkerChannel>(
                                     target.id, std::move(channel), target.ui, target.counters,
                                     worker.mailbox(), worker.windowBudget()));
    reply.resolve({});
}

WorkerJob execJob(SshWorker& worker, QByteArray command, SshExecBounds bounds,
                  ReplySender<SshExecResult> reply) {
    ssh_session session = worker.session();
    ChannelHandle channel;
    int rc = SSH_ERROR;
    // A server at its session limit (OpenSSH's MaxSessions) may still count a session that
    // this connection closed just before the open: it has let go of it by the time it
    // answers, so a second try tells a real limit from that.
    for (int attempt = 0; attempt < 2 && rc != SSH_OK && ssh_is_connected(session); ++attempt) {
        channel.reset(ssh_channel_new(session));
        rc = SSH_AGAIN;
        co_await worker.retry([&] { return ssh_channel_open_session(channel.get()); }, rc);
    }
    if (rc == SSH_OK) {
        co_await worker.retry(
            [&] { return ssh_channel_request_exec(channel.get(), command.constData()); }, rc);
    }
    if (rc != SSH_OK) {
        reply.reject(channelError(session, QStringLiteral("The server refused the command")));
        co_return;
    }
    SshExecResult result;
    char buffer[32 * 1024];
    const auto overflowing = [&] {
        return bounds.maxOutput > 0 && result.output.size() > bounds.maxOutput;
    };
    // Both streams are read as they come, so that neither fills its window and blocks the
    // command; the exit status follows the end of output. Error output is kept only up to
    // the bound of the output.
    co_await worker.until([&] {
        for (const bool isError : {false, true}) {
            int n = 0;
            while (!overflowing() && (n = ssh_channel_read_nonblocking(
                                          channel.get(), buffer, sizeof buffer, isError)) > 0) {
                QByteArray& stream = isError ? result.errorOutput : result.output;
                if (!isError || bounds.maxOutput == 0 || stream.size() < bounds.maxOutput) {
                    stream.append(buffer, n);
                }
            }
        }
        return *bounds.stopped || overflowing() || ssh_channel_is_closed(channel.get()) ||
               (ssh_channel_is_eof(channel.get()) &&
                ssh_channel_get_exit_status(channel.get()) != -1);
    });
    if (!ssh_is_connected(session)) {
        reply.reject(SshError(Kind::Closed, QStringLiteral("The connection was closed")));
        co_return;
    }
    if (*bounds.stopped || overflowing()) {
        // Closing the channel alone leaves the command running on the server, which keeps
        // its session, one of the few a connection may hold, open there. The run ends once
        // the server has ended the command and closed the channel (or refused the signal,
        // as it does for forced commands, and let the grace pass), so that whoever starts
        // the next run does not find that session still counted.
        if (ssh_channel_is_open(channel.get()) &&
            ssh_channel_request_send_signal(channel.get(), "KILL") == SSH_OK) {
            co_await worker.until(
                [&] {
                    while (ssh_channel_read_nonblocking(channel.get(), buffer, sizeof buffer,
                                                        false) > 0 ||
                           ssh_channel_read_nonblocking(channel.get(), buffer, sizeof buffer,
                                                        true) > 0) {
                    }
                    return !ssh_is_connected(session) || ssh_channel_is_closed(channel.get());
                },
                WorkerClock::now() + kStoppedCommandGrace);
        }
        channel.reset();
        reply.reject(SshError(
            Kind::Channel,
            *bounds.stopped
                ? QStringLiteral("The command was stopped")
                : QStringLiteral("The command wrote more than %1 bytes").arg(bounds.maxOutput)));
        co_return;
    }
    result.exitStatus = ssh_channel_get_exit_status(channel.get());
    reply.resolve(std::move(result));
}
