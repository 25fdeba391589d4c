#pragma once
// Looks a secret up from outside the program, with secret-tool against the running secret
// service, so a test sees what really reached the credential store.

#include "platform/secret/secret_store.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

// What secret-tool finds under the key, or nothing.
inline std::optional<QString> lookUpWithSecretTool(const QString& key) {
    QProcess tool;
    tool.start("secret-tool", {"lookup", "server", SecretStore::serviceName(), "user", key});
    EXPECT_TRUE(tool.waitForFinished(10000));
    if (tool.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}
