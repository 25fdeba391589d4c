#include "store_world.h"

#include "core/http/http_service.h"
#include "core/logic/auto_sync.h"
#include "core/logic/writes_under_way.h"
#include "core/model/fields/record_adapters.h"
#include "core/storage/vesk_helper.h"
#include "core/term/term_logic.h"
#include "core/term/term_state.h"
#include "platform/secret/secret_store.h"
#include "platform/ssh/worker_threads.h"

#include "testing/peer.h"
#include "testing/private_home.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <zlib.h>

#include <cstdlib>

namespace {

void startDatabase() {
    registerRecordAdapters(vesk::Vesk());
    runTask(VeskHelper::instance().initVesk());
}

void appendUint32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(uint8_t(value >> shift));
    }
}

}  // namespace

bool StoreWorld::keyringRuns() {
    std::string whyNot;
    return testing_support::PeerEnv::load("keyring", whyNot).has_value();
}

void StoreWorld::SetUp() {
    if (!keyringRuns()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus", 1);
    }
    InstanceRegistry::clear();
    vesk::VeskImpl::resetInstance();
    SecretStore::instance().reset();
    setAutoSyncRoutine([this]() -> QCoro::Task<> {
        ++autoSyncCalls;
        co_return;
    });
    startDatabase();
}

void StoreWorld::TearDown() {
    settle();
    // The tabs still open close as the user would close them, while every service is still
    // there: their workers then answer what still waits on them (a probe's command, a
    // listing) with "closed", and the test ends once those answers have reached their
    // coroutines, so that none is left suspended for ever, holding its tab.
    if (const auto terms = InstanceRegistry::find<TermLogic>()) {
        for (const auto* pane : {&terms->state->leftTabs, &terms->state->rightTabs}) {
            for (const QString& id : pane->keys()) {
                terms->closeTerm(id);
            }
        }
    }
    waitUntil([] { return runningWorkerThreads() == 0; });
    settle();
    // A write still waiting on the secret store and a request still under way (the market's
    // categories, the settings' lists, which a timer may start at any turn of the event loop)
    // each hold their service from their coroutine: the writes land, then the requests end
    // with no turn of the event loop before the services go, or those coroutines would stay
    // suspended for ever, holding the services and their boxes.
    do {
        waitUntil([] { return WritesUnderWay::count() == 0; });
        if (const auto http = InstanceRegistry::find<HttpService>()) {
            http->client().abortAll();
        }
    } while (WritesUnderWay::count() > 0);
    InstanceRegistry::clear();
    vesk::VeskImpl::resetInstance();
    setAutoSyncRoutine({});
}

void StoreWorld::restart() {
    settle();
    waitUntil([] { return WritesUnderWay::count() == 0; });
    InstanceRegistry::clear();
    vesk::VeskImpl::resetInstance();
    SecretStore::instance().reset();
    startDatabase();
}

void StoreWorld::waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    // Only a guard against a hang: a secret service on a loaded machine can take seconds per read.
    while (!condition()) {
        if (clock.elapsed() > 60000) {
            ADD_FAILURE() << "the condition did not come true";
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void StoreWorld::settle() {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

QString StoreWorld::workFolder() {
    return QString::fromStdString((testing_support::testRoot() / "work").string());
}

QString StoreWorld::boxFolder() {
    return QString::fromStdString((testing_support::testRoot() / "home").string()) +
           "/Documents/Korvane";
}

QStringList StoreWorld::filesHolding(const QByteArray& text) {
    QStringList holding;
    QDirIterator files(QString::fromStdString(testing_support::testRoot().string()),
                       QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
            holding.append(file.fileName());
        }
    }
    return holding;
}

void StoreWorld::writeBoxFile(const QString& box, const QString& key,
                              const std::vector<uint8_t>& typedValue) {
    // Frame: length, key type 1, key length, key, value, CRC-32 of all before it.
    const QByteArray keyBytes = key.toUtf8();
    std::vector<uint8_t> frame;
    appendUint32(frame, uint32_t(4 + 1 + 1 + keyBytes.size() + typedValue.size() + 4));
    frame.push_back(1);
    frame.push_back(uint8_t(keyBytes.size()));
    frame.insert(frame.end(), keyBytes.begin(), keyBytes.end());
    frame.insert(frame.end(), typedValue.begin(), typedValue.end());
    appendUint32(frame, uint32_t(crc32(0, frame.data(), uInt(frame.size()))));
    QDir().mkpath(boxFolder());
    QFile file(boxFolder() + "/" + box.toLower() + ".vesk");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}
