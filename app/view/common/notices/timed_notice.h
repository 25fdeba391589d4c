#pragma once
// A notice that floats over the window for a while and then closes itself: toasts stack
// down the window's top right corner, snack bars down its top middle or up from its bottom
// middle, each in the order they were shown (the first nearest the edge). They take no
// focus and leave the rest of the window usable.

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

class TimedNotice : public QWidget {
    Q_OBJECT
public:
    enum class Lane { TopRight, TopCenter, BottomCenter };

    // Lays the notice over `host` and closes it after `displayMilliseconds`.
    TimedNotice(QWidget* host, Lane lane, int width, int displayMilliseconds);

    Lane lane() const { return _lane; }
    // Closes at once; the notices below move up.
    void dismiss();

    // The notices of a lane now over `host`, in the order they were shown.
    static QList<TimedNotice*> shown(QWidget* host, Lane lane);

protected:
    // Subclasses call this once their content is in place.
    void present();
    // A bold title above a wrapped text, the two labels named "<name>Title" and
    // "<name>Text"; a title size of 0 keeps the body size.
    QVBoxLayout* titleAndText(const QString& title, const QString& text, const QString& name,
                              int titlePixelSize = 0);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void relayout(QWidget* host);

    QWidget* _host;
    Lane _lane;
    QTimer _timer;
};
