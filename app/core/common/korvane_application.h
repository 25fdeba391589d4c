#pragma once
// KorvaneApplication, the application object: an exception that escapes an event handler
// must not cross the event loop, so notify() catches it and reports it as a framework error.

#include <QApplication>

class KorvaneApplication : public QApplication {
public:
    KorvaneApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
