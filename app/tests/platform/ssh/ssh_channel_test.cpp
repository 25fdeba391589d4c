// Shells and commands on the loopback sshd: the pty's type and size and its resize, exit
// statuses, both output streams, and output larger than a channel window.

#include "ssh_test_support.h"

#include "testing/sshd_server.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ssh_test;

TEST(SshShellChannel, HasTheRequestedTypeAndSizeAndFollowsAResize) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    auto shell = await(client->openShell(SshPtyRequest{QStringLiteral("xterm-256color"), 100, 30}));
    Collector collector(*shell);
    // The quotes keep the echoed command line from matching what the command prints.
    shell->write("echo T=$TERM S=$(stty size) E''ND\n");
    EXPECT_TRUE(collector.waitFor("T=xterm-256color S=30 100 END"))
        << collector.output.toStdString();
    shell->resize(120, 40);
    shell->write("echo S=$(stty size) A''GAIN\n");
    EXPECT_TRUE(collector.waitFor("S=40 120 AGAIN")) << collector.output.toStdString();
}

TEST(SshShellChannel, ReportsTheExitStatusWhenTheShellEnds) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    auto shell = await(client->openShell(SshPtyRequest{}));
    Collector collector(*shell);
    shell->write("exit 3\n");
    ASSERT_TRUE(waitUntil([&] { return collector.closed; }));
    EXPECT_EQ(shell->exitStatus(), 3);
    EXPECT_FALSE(shell->isOpen());
    EXPECT_TRUE(client->isConnected());
}

TEST(SshShellChannel, DeliversAFloodOfOutputWhole) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    auto shell = await(client->openShell(SshPtyRequest{}));
    Collector collector(*shell);
    shell->write("stty -echo -onlcr; seq 1 300000; echo E''ND\n");
    ASSERT_TRUE(collector.waitFor("\nEND", 60000));
    const QByteArray expected = QByteArray::fromStdString(runShellCommand("seq 1 300000"));
    EXPECT_TRUE(collector.output.contains(expected));
}

TEST(SshExec, CollectsBothStreamsAndTheExitStatus) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    const SshExecResult result =
        await(client->exec(QStringLiteral("printf out; printf err >&2; exit 7")));
    EXPECT_EQ(result.output, "out");
    EXPECT_EQ(result.errorOutput, "err");
    EXPECT_EQ(result.exitStatus, 7);

    const SshExecResult large = await(client->exec(QStringLiteral("seq 1 400000")));
    EXPECT_EQ(large.output.toStdString(), runShellCommand("seq 1 400000"));
    EXPECT_EQ(large.exitStatus, 0);
}

TEST(SshExec, SeveralCommandsRunAtOnceOnOneConnection) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    std::vector<QCoro::Task<SshExecResult>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(client->exec(QStringLiteral("sleep 0.2; echo %1").arg(i)));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(await(std::move(tasks[i])).output, QByteArray::number(i) + '\n');
    }
}

// Any channel's read takes packets off the socket for every channel of the connection. A
// command's last output, end and exit status taken that way leave nothing on the socket to
// wake the worker: the command would never end.
TEST(SshExec, CommandsEndWhileOtherChannelsOfTheConnectionAreRead) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    std::vector<std::shared_ptr<SshShell>> shells;
    for (int i = 0; i < 4; ++i) {
        shells.push_back(await(client->openShell(SshPtyRequest{})));
    }
    for (int round = 0; round < 100; ++round) {
        const SshExecResult result =
            await(client->exec(QStringLiteral("printf %s R%1; printf E >&2").arg(round)));
        ASSERT_EQ(result.output, "R" + QByteArray::number(round));
        ASSERT_EQ(result.errorOutput, "E");
        ASSERT_EQ(result.exitStatus, 0);
    }
}

// A server at its session limit counts a session until it has taken in the client's close:
// a command that starts right after the last one ended finds the server still counting
// that one when both messages reach it together, as they do on a busy machine.
TEST(SshExec, CommandsOneAfterAnotherFitAServerAtItsSessionLimit) {
    KORVANE_START_SSHD(sshd, "MaxSessions 2");
    auto client = connected(passwordOptions(sshd));
    const auto shell = await(client->openShell(SshPtyRequest{}));
    for (int round = 0; round < 300; ++round) {
        const SshExecResult result = await(client->exec(QStringLiteral("echo %1").arg(round)));
        ASSERT_EQ(result.output, QByteArray::number(round) + '\n') << "round " << round;
    }
}

}  // namespace
