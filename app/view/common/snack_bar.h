#pragma once
// The snack bar: a bold title above the message, across the top of the window, for three
// seconds.

#include "view/common/timed_notice.h"

inline constexpr int kSnackBarMilliseconds = 3000;

class SnackBar : public TimedNotice {
    Q_OBJECT
public:
    SnackBar(QWidget* host, const QString& title, const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
};
