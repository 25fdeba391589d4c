/*
 * Holds the parts of opening a box that do not depend on its record type. openBox asks _isReady,
 * then _joinPendingOpen, and only then opens the box itself between _beginOpen and _endOpen. The
 * names passed here must already be lower-cased, since they are the keys of _pending and _ready.
 */
#include "core/storage/vesk_helper.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/storage/data_folder.h"
#include "core/storage/error_log.h"
#include "core/storage/pending_open.h"

VeskHelper& VeskHelper::instance() {
    static VeskHelper helper;
    return helper;
}

QCoro::Task<> VeskHelper::initVesk() {
    printLine(QStringLiteral("持久化文件目录: ") + documentsFolder());
    vesk::Vesk().init(toUtf8Lossy(productFolder()));
    // Set before VeskHelper opens a box, so that repairs made during an open are logged.
    vesk::Vesk().setRecoveryListener(&VeskHelper::_logRecovery);
    co_return;
}

void VeskHelper::_logRecovery(const vesk::BoxRecovery& recovery) {
    const QString path = QString::fromStdString(recovery.path);
    const QString dropped = QString::number(recovery.droppedBytes);
    const QString what =
        recovery.damagedCopy.empty()
            ? QStringLiteral("the torn end of %1 (%2 bytes) was cut off").arg(path, dropped)
            : QStringLiteral(
                  "%1 was copied whole to %2, then rewritten without its %3 "
                  "unreadable bytes; records stored in those bytes are lost, and records "
                  "deleted there may reappear")
                  .arg(path, QString::fromStdString(recovery.damagedCopy), dropped);
    // The listener is a plain function and cannot await, so the entry is written by a detached
    // task.
    runDetached(logErrorToFile(QStringLiteral("Recovering corrupted box: ") +
                               QString::fromStdString(recovery.box) + u'\n' + what));
}

bool VeskHelper::_isReady(const QString& name) const {
    const auto ready = _ready.constFind(name);
    // A weak pointer that has expired locks to null and would equal a null answer from the
    // database, hence the separate test.
    return ready != _ready.constEnd() && !ready->expired() &&
           ready->lock() == vesk::Vesk().getBoxUnchecked(toUtf8Lossy(name));
}

QCoro::Task<bool> VeskHelper::_joinPendingOpen(const QString& name) {
    // This copy keeps the PendingOpen alive during the wait, because _endOpen takes it out of the
    // table.
    const std::shared_ptr<PendingOpen> pending = _pending.value(name);
    if (!pending) {
        co_return false;
    }
    co_await pending->finished();
    if (pending->failure()) {
        // Callers that joined fail with the same exception as the one that opened.
        std::rethrow_exception(pending->failure());
    }
    co_return true;
}

void VeskHelper::_beginOpen(const QString& name) {
    _pending.insert(name, std::make_shared<PendingOpen>());
}

void VeskHelper::_endOpen(const QString& name, std::exception_ptr failure) {
    // Taken out before the waiters resume, so an open after a failure starts afresh instead of
    // joining the failed one.
    if (const std::shared_ptr<PendingOpen> pending = _pending.take(name)) {
        pending->finish(failure);
    }
}

void VeskHelper::_announceMigration(const QString& name, int records) {
    printLine(QStringLiteral("已将 ") + QString::number(records) +
              QStringLiteral(" 条记录的明文密钥从 ") + name + QStringLiteral(" 移入系统密钥服务"));
}
