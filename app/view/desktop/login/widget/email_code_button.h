#pragma once
// The e-mail code button of the account forms. It asks the service to send a code to the
// address its form holds, and then counts down before it may ask again:
//
//   state     counting  countdown  button
//   idle      false     none       enabled, "获取验证码"
//   waiting   true      none       disabled, "<seconds left> 秒后重试"
//   counting  true      running    disabled, "<seconds left> 秒后重试"
//
//   idle     press, no address         -> idle      toast "获取失败" / "请输入邮箱"
//   idle     press                     -> waiting   GET "/user/email-code"
//   waiting  "success" true            -> counting  a one-second periodic tick
//   waiting  refused, or no reply      -> idle      toast "获取失败"; seconds kept
//   counting tick, seconds above 0     -> counting  seconds - 1
//   counting tick, seconds 0 or less   -> idle      seconds := 60, countdown cancelled
//
// So the first countdown of a form starts at 120 and ends 121 ticks after its reply, every
// later one starts at 60. Ticks come from TimerSource. Once the form's page closes
// (dispose), the countdown is cancelled and a reply still on its way is dropped unseen.

#include "common/timer_source.h"

#include <QCoroTask>
#include <QPushButton>

#include <functional>
#include <memory>

class EmailCodeButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kFirstSeconds = 120;
    static constexpr int kLaterSeconds = 60;

    // `address` reads the form's e-mail text at each press.
    explicit EmailCodeButton(std::function<QString()> address, QWidget* parent = nullptr);
    ~EmailCodeButton() override;

    void dispose();

    int secondsLeft() const { return _secondsLeft; }
    bool isCounting() const { return _counting; }

private:
    QCoro::Task<> _getEmailCode();
    void _tick();
    void _redraw();

    std::function<QString()> _address;
    std::unique_ptr<Timer> _countdown;
    int _secondsLeft = kFirstSeconds;
    bool _counting = false;
    bool _disposed = false;
};
