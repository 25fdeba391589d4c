// Without any secret service the store says so once, keeps secrets for this run only and
// writes none of them anywhere.

#include "platform/secret/secret_store.h"

#include "scripted_ui_feedback.h"
#include "testing/private_home.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Searches a folder tree, dot files included, for a byte string, passing over files it cannot
// open. The test points the session bus at a missing socket, drives the store through writes,
// reads and a removal, then uses this search to show that no value reached the disk.
bool anyFileHolds(const QString& folder, const QByteArray& text) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
            return true;
        }
    }
    return false;
}

TEST(SecretStoreWithoutService, KeepsSecretsForThisRunAndSaysSoOnce) {
    // Set before the reset, so that the store's next use meets the dead address.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus", 1);
    auto feedback = ScriptedUiFeedback::install();
    SecretStore& store = SecretStore::instance();
    store.reset();

    // False means the secret was not stored for good; the read below still returns it.
    EXPECT_FALSE(QCoro::waitFor(store.write("hosts/h1/password", "only-in-memory-1")));
    EXPECT_FALSE(store.isAvailable());
    // A second failed write, under another key, must not add a second toast.
    EXPECT_FALSE(QCoro::waitFor(store.write("certificates/c1/privateKey", "only-in-memory-2")));
    EXPECT_EQ(QCoro::waitFor(store.read("hosts/h1/password")), "only-in-memory-1");
    EXPECT_EQ(QCoro::waitFor(store.read("hosts/h2/password")), std::nullopt);
    QCoro::waitFor(store.remove("hosts/h1/password"));
    EXPECT_EQ(QCoro::waitFor(store.read("hosts/h1/password")), std::nullopt);

    const auto toasts = feedback->recorded("toast");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].title, "密钥服务不可用");
    EXPECT_EQ(toasts[0].toastKind, ToastKind::Warning);

    const QString root = QString::fromStdString(testing_support::testRoot().string());
    // The prefix shared by both values finds either one.
    EXPECT_FALSE(anyFileHolds(root, "only-in-memory"));
}

}  // namespace
