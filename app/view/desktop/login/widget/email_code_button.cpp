/*
 * Asks the service for an e-mail code and locks the button while it waits and counts down. A press
 * runs _getEmailCode; an accepted reply starts the timer, whose ticks go to _tick. Both change the
 * state first and then call _redraw, which derives the button's look from _counting and
 * _secondsLeft alone.
 */
#include "view/desktop/login/widget/email_code_button.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/http/api/reply_envelope.h"
#include "core/http/api/user_api.h"

#include <QPointer>

#include <chrono>

namespace {

constexpr int kCodeToastMilliseconds = 3000;
const QString kCodeFailedTitle = QStringLiteral("获取失败");

QueryParameters emailQuery(const QString& address) {
    return {{QStringLiteral("email"), address}};
}

}  // namespace

EmailCodeButton::EmailCodeButton(std::function<QString()> address, QWidget* parent)
    : QPushButton(parent), _address(std::move(address)) {
    setObjectName(QStringLiteral("emailCodeButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { runDetached(_getEmailCode()); });
    _redraw();
}

EmailCodeButton::~EmailCodeButton() = default;

void EmailCodeButton::dispose() {
    // The flag covers a reply still awaited, when there is no timer to cancel; the reset covers a
    // running countdown.
    _disposed = true;
    _countdown.reset();
}

QCoro::Task<> EmailCodeButton::_getEmailCode() {
    const QString address = _address();
    if (address.isEmpty()) {
        showToastFlat(kCodeFailedTitle, QStringLiteral("请输入邮箱"), ToastKind::Error,
                      kCodeToastMilliseconds);
        co_return;
    }
    // Locked before the request goes out: a disabled button takes no clicks, so no second request
    // can be started meanwhile.
    _counting = true;
    _redraw();
    const QPointer<EmailCodeButton> self(this);
    const std::optional<OrderedJson> reply = co_await UserApi::sendEmailCode(emailQuery(address));
    // The pointer is tested first, since _disposed can be read only while the button exists.
    if (!self || _disposed) {
        co_return;
    }
    if (isSuccessReply(reply)) {
        _countdown = TimerSource::current().createTimer();
        _countdown->startPeriodic(std::chrono::seconds(1), [this] { _tick(); });
        co_return;
    }
    // No reply at all counts as a refusal: the button must not stay disabled for good.
    showToastFlat(kCodeFailedTitle,
                  reply ? replyMessage(reply) : QStringLiteral("网络异常，请稍后重试"),
                  ToastKind::Error, kCodeToastMilliseconds);
    _counting = false;
    _redraw();
}

void EmailCodeButton::_tick() {
    // The 120th tick of a first countdown takes 1 to 0 and shows 0; the 121st lands here and
    // unlocks the button.
    if (_secondsLeft <= 0) {
        _counting = false;
        _secondsLeft = kLaterSeconds;
        _redraw();
        // Destroying the timer from its own handler is allowed (timer_source.h).
        _countdown.reset();
        return;
    }
    --_secondsLeft;
    _redraw();
}

void EmailCodeButton::_redraw() {
    setEnabled(!_counting);
    setText(_counting ? QStringLiteral("%1 秒后重试").arg(_secondsLeft)
                      : QStringLiteral("获取验证码"));
}
