/*
 * Holds the one timer source in use, the event loop's until another is installed, and runs
 * one-shot calls on it.
 */
#include "common/timer_source.h"

#include "common/event_loop_timer.h"

#include <QObject>

namespace {

std::shared_ptr<TimerSource>& installedSource() {
    static std::shared_ptr<TimerSource> source = std::make_shared<EventLoopTimerSource>();
    return source;
}

// Owns a fire-and-forget timer; a child of the caller's context, so it goes with it.
class SingleShotHolder final : public QObject {
public:
    SingleShotHolder(QObject* context, std::unique_ptr<Timer> timer)
        : QObject(context), timer(std::move(timer)) {}

    const std::unique_ptr<Timer> timer;
};

}  // namespace

TimerSource& TimerSource::current() {
    return *installedSource();
}

// Releases the previous source, so a reference from current() must not be kept across this call.
void TimerSource::install(std::shared_ptr<TimerSource> source) {
    installedSource() = source ? std::move(source) : std::make_shared<EventLoopTimerSource>();
}

void TimerSource::singleShot(Clock::duration delay, QObject* context,
                             std::function<void()> handler) {
    auto* holder = new SingleShotHolder(context, current().createTimer());
    holder->timer->start(delay, [holder, handler = std::move(handler)] {
        // The holder owns the timer whose handler is running, so its deletion waits for the event
        // loop. It is requested first, so it happens even if the handler throws.
        holder->deleteLater();
        handler();
    });
}
