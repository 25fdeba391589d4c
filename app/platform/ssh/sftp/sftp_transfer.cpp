/*
 * Carries a transfer's state between the UI thread and the worker. Commands go through the mailbox
 * to the control flags the worker's jobs look at, while counts and the end come back as tasks
 * posted to the UI thread. The reporter's QPointer is tested only inside those tasks, and the
 * count itself travels in a shared atomic.
 */
#include "platform/ssh/sftp/sftp_transfer.h"

#include "platform/ssh/sftp/worker_sftp.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_mailbox.h"

#include <QCoroSignal>
#include <QTimer>

namespace {

// How long a progress report waits for the count to move on: a progress bar shows no more.
constexpr std::chrono::milliseconds kProgressInterval{20};

}  // namespace

SftpTransfer::SftpTransfer(std::shared_ptr<WorkerMailbox> mailbox, int sftpId, int id)
    : _mailbox(std::move(mailbox)), _sftpId(sftpId), _id(id) {}

void SftpTransfer::pause() {
    control(true, false);
}

void SftpTransfer::resume() {
    control(false, false);
}

void SftpTransfer::abort() {
    // Passes the current pause state on, so that an abort changes nothing else.
    control(_paused, true);
}

void SftpTransfer::control(bool paused, bool aborted) {
    if (_finished) {
        return;
    }
    _paused = paused;
    _mailbox->send([sftpId = _sftpId, id = _id, paused, aborted](SshWorker& worker) {
        // Both lookups run on the worker; a command for a session or transfer that is gone does
        // nothing.
        if (auto sftp = worker.find<WorkerSftp>(sftpId)) {
            if (auto control = sftp->transfer(id)) {
                control->paused = paused;
                // An abort sticks: a later resume() sends false here and must not undo it.
                control->aborted = control->aborted || aborted;
            }
        }
    });
}

QCoro::Task<> SftpTransfer::waitForFinished() {
    if (!_finished) {
        co_await qCoro(this, &SftpTransfer::finished);
    }
    if (_error) {
        throw *_error;
    }
}

void SftpTransfer::deliverProgress(qint64 transferred) {
    _transferred = transferred;
    emit progress(transferred);
}

void SftpTransfer::deliverEnd(std::optional<SshError> error) {
    if (std::exchange(_finished, true)) {
        return;
    }
    // Stored before the signal, because waitForFinished() reads it on waking.
    _error = std::move(error);
    emit finished();
}

TransferReporter::TransferReporter(SftpTransfer* transfer) : _transfer(transfer) {}

void TransferReporter::progress(qint64 transferred) const {
    // The count is stored before the flag is tested, so a report already on its way picks it up.
    _latest->transferred = transferred;
    if (_latest->posted.exchange(true)) {
        return;
    }
    postToUiThread([transfer = _transfer, latest = _latest] {
        if (!transfer) {
            return;
        }
        QTimer::singleShot(kProgressInterval, transfer, [transfer, latest] {
            // Cleared before the count is read: a count stored after the read posts anew.
            latest->posted = false;
            if (!transfer->isFinished()) {
                transfer->deliverProgress(latest->transferred);
            }
        });
    });
}

void TransferReporter::end(std::optional<SshError> error) const {
    postToUiThread([transfer = _transfer, latest = _latest, error] {
        if (!transfer) {
            return;
        }
        // A delayed report may still hold the last count; it finds the transfer finished later and
        // stays silent.
        if (latest->transferred != transfer->transferred()) {
            transfer->deliverProgress(latest->transferred);
        }
        transfer->deliverEnd(error);
    });
}
