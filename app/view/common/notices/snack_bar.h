#pragma once
// The snack bar: a bold title above the message, across the top or along the bottom of the
// window, for three seconds unless the caller says otherwise.

#include "common/ui_feedback.h"
#include "view/common/notices/timed_notice.h"

class SnackBar : public TimedNotice {
    Q_OBJECT
public:
    SnackBar(QWidget* host, const QString& title, const QString& message,
             int displayMilliseconds = kDefaultSnackBarMilliseconds,
             SnackBarPlace place = SnackBarPlace::Top);

protected:
    void paintEvent(QPaintEvent* event) override;
};
