// The private secret service answers QtKeychain: a secret written is read back.

#include "testing/peer.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

template <class Job>
void run(Job& job) {
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

TEST(KeyringPeer, WritesAndReadsASecret) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;  // the bus address reached the environment before Qt started
    QKeychain::WritePasswordJob write("korvane-peer-test");
    write.setAutoDelete(false);
    write.setKey("probe");
    write.setTextData("s3cret");
    run(write);
    ASSERT_EQ(write.error(), QKeychain::NoError) << write.errorString().toStdString();

    QKeychain::ReadPasswordJob read("korvane-peer-test");
    read.setAutoDelete(false);
    read.setKey("probe");
    run(read);
    ASSERT_EQ(read.error(), QKeychain::NoError) << read.errorString().toStdString();
    EXPECT_EQ(read.textData(), "s3cret");
}

}  // namespace
