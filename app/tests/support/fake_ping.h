#pragma once
// A fake "ping" program for tests, to be put first on PATH: it sends nothing, logs its
// arguments (one line per run) and answers as the test says for each address:
//   a time in milliseconds as ping prints it ("60.9"), "none" (no reply, exit 1),
//   "crash" (killed by a signal), "hang" (never ends) or "gated:<time>" (answers once the
//   test opens the gate). An address without an answer gets "0.050".

#include <QString>
#include <QStringList>

class FakePing {
public:
    // Writes the program into `folder` (created when missing).
    explicit FakePing(QString folder);

    const QString& folder() const { return _folder; }

    void answer(const QString& address, const QString& answer) const;
    void openGate() const;
    // The argument lists of the runs so far, in order.
    QStringList runs() const;
    int runsFor(const QString& address) const;

private:
    QString _folder;
};
