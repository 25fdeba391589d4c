#pragma once
// The world of the record services in a test: the database in the test's private folder
// (boxes and the log under <home>/Documents/Korvane), the private secret
// service when it runs (else a bus address that leads nowhere, so no real keyring is
// touched), an empty instance registry and a counter of auto-sync calls. `restart` drops
// everything a process would lose.

#include "core/common/instance_registry.h"

#include "task_runner.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class StoreWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the services, the open boxes and the secrets kept for the run, then opens
    // the database again, as a new start of the program would.
    void restart();

    // Registers a service the way start-up does, and waits until `loaded` holds.
    template <class Service>
    std::shared_ptr<Service> start(const std::function<bool(Service&)>& loaded) {
        auto service = InstanceRegistry::put(std::make_shared<Service>());
        waitUntil([&] { return loaded(*service); });
        return service;
    }

    // Runs the event loop until the condition holds; fails the test after a few seconds.
    static void waitUntil(const std::function<bool()>& condition);
    // Runs the event loop for a moment, so that work started and not awaited can finish.
    static void settle();

    static QString workFolder();
    static QString boxFolder();
    // The files under the test's private folder whose bytes contain the text.
    static QStringList filesHolding(const QByteArray& text);
    // Writes a box file of one frame holding a record body written by hand.
    static void writeBoxFile(const QString& box, const QString& key,
                             const std::vector<uint8_t>& typedValue);

    static bool keyringRuns();

    int autoSyncCalls = 0;
};
