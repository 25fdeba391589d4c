/*
 * Keeps secrets in the system's credential store through QtKeychain jobs, and in a map in memory
 * when that store fails. read(), write() and remove() each run one job and wait for its finished()
 * signal. They share _available, which the first real failure sets to false; from then on they
 * skip the jobs and use _session alone until reset().
 */
#include "platform/secret/secret_store.h"

#include "common/ui_feedback.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

struct JobDeleter {
    // The waiting coroutine may resume from within the job's finished() signal, so the job is
    // deleted later from the event loop, not in the middle of its own signal.
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <class Job>
std::unique_ptr<Job, JobDeleter> makeJob(const QString& key) {
    std::unique_ptr<Job, JobDeleter> job(new Job(SecretStore::serviceName()));
    // By default a job deletes itself once finished. Here its error and data are read after the
    // wait, and the unique_ptr is its owner.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Starts the job from the event loop, so that a job failing at once still finishes after
// the caller is waiting for it.
QCoro::Task<> run(QKeychain::Job& job) {
    // With the job as context object, the start is dropped if the job is destroyed first.
    QTimer::singleShot(0, &job, [&job] { job.start(); });
    co_await qCoro(&job, &QKeychain::Job::finished);
}

bool missing(const QKeychain::Job& job) {
    return job.error() == QKeychain::EntryNotFound;
}

}  // namespace

QString SecretStore::serviceName() {
    static const QString name =
        qEnvironmentVariable("KORVANE_SECRET_SERVICE", QStringLiteral("Korvane"));
    return name;
}

SecretStore& SecretStore::instance() {
    static SecretStore store;
    return store;
}

QString SecretStore::keyOf(const QString& box, const QString& id, const QString& field) {
    return box + u'/' + id + u'/' + field;
}

// An entry that is missing and a store that fails both fall through to _session. That also finds a
// secret whose write() is still under way.
QCoro::Task<std::optional<QString>> SecretStore::read(QString key) {
    if (_available) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(key);
        co_await run(*job);
        if (job->error() == QKeychain::NoError) {
            co_return job->textData();
        }
        if (!missing(*job)) {
            markUnavailable(job->errorString());
        }
    }
    const auto kept = _session.constFind(key);
    co_return kept == _session.constEnd() ? std::nullopt : std::optional(*kept);
}

QCoro::Task<bool> SecretStore::write(QString key, std::optional<QString> secret) {
    if (!secret || secret->isEmpty()) {
        co_await remove(key);
        co_return _available;
    }
    // Kept in memory before the job starts, so a failure at any later point leaves the secret
    // readable for this run. It is taken out again once the credential store has it.
    _session.insert(key, *secret);
    if (!_available) {
        co_return false;
    }
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(*secret);
    co_await run(*job);
    if (job->error() != QKeychain::NoError) {
        markUnavailable(job->errorString());
        co_return false;
    }
    _session.remove(key);
    co_return true;
}

QCoro::Task<> SecretStore::remove(QString key) {
    // The copy in memory goes first, so the secret is forgotten for this run even when the
    // credential store does not answer.
    _session.remove(key);
    if (!_available) {
        co_return;
    }
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await run(*job);
    // An entry that was not there counts as removed, not as a failure of the store.
    if (job->error() != QKeychain::NoError && !missing(*job)) {
        markUnavailable(job->errorString());
    }
}

// Entries in the credential store itself stay.
void SecretStore::reset() {
    _available = true;
    _session.clear();
}

void SecretStore::markUnavailable(const QString& reason) {
    // Several jobs may fail one after another; the first one reports and the others return here.
    if (!_available) {
        return;
    }
    _available = false;
    const QString line = QStringLiteral("系统密钥服务不可用: ") + reason +
                         QStringLiteral("；密码与密钥只在本次运行中保留，不会以明文保存");
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    showToastFlat(QStringLiteral("密钥服务不可用"),
                  QStringLiteral("密码与密钥只在本次运行中保留，不会以明文保存"),
                  ToastKind::Warning);
}
