#pragma once
// The flat toast: the kind's icon and colour, a bold title above the description and a
// close button, on a raised surface with a border in the kind's colour.

#include "common/ui_feedback.h"
#include "view/common/notices/timed_notice.h"

class ToastFlat : public TimedNotice {
    Q_OBJECT
public:
    ToastFlat(QWidget* host, const QString& title, const QString& description, ToastKind kind,
              int displayMilliseconds);

    static QColor kindColor(ToastKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToastKind _kind;
};
