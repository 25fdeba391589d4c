/*
 * Runs the system's ping program once and turns its printed answer into a number. pingOnce()
 * creates a PingRun, whose constructor starts both the limit timer and the process, and waits for
 * its ended() signal. The process's end or its failure to start leads to that signal; the timer
 * merely kills the process and leaves the rest to the process's own end. After that pingOnce()
 * picks the result or the exception by the kind of end.
 */
#include "platform/ping/ping.h"

#include "common/timer_source.h"

#include <QCoroSignal>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

// How one run of the program ended.
class PingRun : public QObject {
    Q_OBJECT
public:
    enum class End { Exited, Crashed, FailedToStart, TimedOut };

    explicit PingRun(const QString& address) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A decimal point, whatever the user's locale.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        _process.setProcessEnvironment(environment);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        connect(&_process, &QProcess::finished, this, [this](int, QProcess::ExitStatus status) {
            _timer->stop();
            // The kill at the limit reads as a crash to QProcess, so _timedOut is asked first;
            // otherwise a slow ping would raise PingError instead of giving -1.
            finish(_timedOut                        ? End::TimedOut
                   : status == QProcess::NormalExit ? End::Exited
                                                    : End::Crashed);
        });
        connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A process that fails to start emits no finished(), so this is its only end. A crash
            // is followed by finished(), and handling it here too would end the run twice.
            if (error == QProcess::FailedToStart) {
                _timer->stop();
                finish(End::FailedToStart);
            }
        });
        // Started before the process, so that a start that fails at once finds the timer running
        // and stops it. The flag is set before the kill because the finished() handler reads it.
        _timer->start(kPingLimit, [this] {
            _timedOut = true;
            _process.kill();
        });
        _process.start(QStringLiteral("ping"),
                       {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                        QStringLiteral("-W"), QStringLiteral("2"), QStringLiteral("--"), address});
    }

    // A run that is dropped before its end takes its program with it.
    ~PingRun() override {
        // Waiting for the killed process would emit finished(), so the handlers are cut off first;
        // they would otherwise announce an end from an object being destroyed.
        _process.disconnect(this);
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished();
        }
    }

    bool hasEnded() const { return _ended; }
    End end() const { return _end; }
    // Reading empties the process's buffer, so a second call returns nothing new.
    QString output() { return QString::fromLocal8Bit(_process.readAll()); }
    QString errorText() const { return _process.errorString(); }

signals:
    void ended();

private:
    void finish(End end) {
        // Both fields are set before the signal, since whoever waits for it may read them while it
        // is being emitted.
        _end = end;
        _ended = true;
        emit ended();
    }

    QProcess _process;
    std::unique_ptr<Timer> _timer = TimerSource::current().createTimer();
    bool _timedOut = false;
    bool _ended = false;
    End _end = End::Exited;
};

}  // namespace

int parsePingMilliseconds(const QString& output) {
    // "time=12.7 ms" gives 12 and "time=0.045 ms" gives 0. The "=" keeps the summary's "time 0ms"
    // from being taken for a reply.
    static const QRegularExpression time(QStringLiteral("time=(\\d+)(\\.\\d+)? ?ms"));
    const QRegularExpressionMatch match = time.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QCoro::Task<int> pingOnce(QString address) {
    auto run = std::make_unique<PingRun>(address);
    // A program that cannot start may say so before anything waits.
    if (!run->hasEnded()) {
        // Waiting for a signal that has already been emitted would never resume, hence the test of
        // hasEnded() first.
        co_await qCoro(run.get(), &PingRun::ended);
    }
    switch (run->end()) {
        case PingRun::End::Exited:
            // The exit code is not looked at: a ping without a reply exits normally too, prints no
            // time and so gives -1.
            co_return parsePingMilliseconds(run->output());
        case PingRun::End::TimedOut:
            co_return -1;
        case PingRun::End::Crashed:
            throw PingError("the ping program crashed");
        case PingRun::End::FailedToStart:
            throw PingError("the ping program could not start: " + run->errorText().toStdString());
    }
    co_return -1;
}

#include "ping.moc"
