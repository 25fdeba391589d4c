#pragma once
// The programs a window test starts run under the test's own sanitizer options (the
// suppressions, leaks checked, the first report ends the program), with their reports
// written to files of their own, which the test reads once the program has ended: a report
// in a child fails the test that started it. The options are the ones compiled into the
// test program itself; a tree without sanitizers hands nothing on and reads nothing back.

#include "testing/private_home.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVANE_CHILD_SANITIZERS 1
extern "C" {
const char* __asan_default_options();
const char* __lsan_default_options();
const char* __ubsan_default_options();
const char* __tsan_default_options();
}
#endif

class ChildSanitizerLog {
public:
    // `name` tells the children of one test apart.
    explicit ChildSanitizerLog(const QString& name)
        : _folder(QString::fromStdString(testing_support::testRoot().string()) +
                  QStringLiteral("/sanitizer-logs")),
          _prefix(name + QLatin1Char('-') + QString::number(nextNumber())) {
        QDir().mkpath(_folder);
    }

    void apply(QProcessEnvironment& environment) const {
#if defined(KORVANE_CHILD_SANITIZERS)
        // Each runtime writes to <log_path>.<pid>.
        const QString logPath = QStringLiteral(":log_path=") + _folder + '/' + _prefix;
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QString::fromUtf8(__asan_default_options()) + logPath);
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QString::fromUtf8(__lsan_default_options()) + logPath);
        environment.insert(QStringLiteral("UBSAN_OPTIONS"),
                           QString::fromUtf8(__ubsan_default_options()) + logPath);
        environment.insert(QStringLiteral("TSAN_OPTIONS"),
                           QString::fromUtf8(__tsan_default_options()) + logPath);
#else
        (void)environment;
#endif
    }

    // Every report the children wrote, empty when there is none.
    QString reports() const {
        QString text;
        const QStringList files =
            QDir(_folder).entryList({_prefix + QStringLiteral(".*")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile file(_folder + '/' + name);
            if (file.open(QIODevice::ReadOnly)) {
                text += name + QStringLiteral(":\n") + QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

private:
    static int nextNumber() {
        static std::atomic<int> number{0};
        return ++number;
    }

    QString _folder;
    QString _prefix;
};
