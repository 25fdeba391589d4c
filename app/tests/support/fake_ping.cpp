/*
 * Writes a bash script named ping into a folder and steers it through files there: one per address
 * under answers, a gate file, and runs.log, which the script appends to. The object and the
 * running script share nothing else, so an answer counts from the next run that reads it.
 */
#include "fake_ping.h"

#include <QDir>
#include <QFile>

namespace {

// The address is the last argument. A run is logged before it answers, so crashed and hanging runs
// count too.
const char* const kScript = R"SH(#!/bin/bash
dir="$(cd "$(dirname "$0")" && pwd)"
printf '%s\n' "$*" >> "$dir/runs.log"
address="${!#}"
answer="0.050"
[ -f "$dir/answers/$address" ] && answer="$(cat "$dir/answers/$address")"
case "$answer" in
  none) echo "1 packets transmitted, 0 received, 100% packet loss"; exit 1 ;;
  crash) kill -SEGV $$ ;;
  hang) exec sleep 600 ;;
  gated:*) while [ ! -e "$dir/gate" ]; do sleep 0.02; done; answer="${answer#gated:}" ;;
esac
echo "64 bytes from $address: icmp_seq=1 ttl=64 time=$answer ms"
)SH";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

}  // namespace

FakePing::FakePing(QString folder) : _folder(std::move(folder)) {
    QDir().mkpath(_folder + "/answers");
    writeFile(_folder + "/ping", kScript);
    QFile::setPermissions(_folder + "/ping",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void FakePing::answer(const QString& address, const QString& answer) const {
    writeFile(_folder + "/answers/" + address, answer.toUtf8());
}

void FakePing::openGate() const {
    writeFile(_folder + "/gate", {});
}

QStringList FakePing::runs() const {
    QFile log(_folder + "/runs.log");
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList runs = QString::fromUtf8(log.readAll()).split('\n');
    // The log's final newline leaves an empty last piece after the split.
    runs.removeAll(QString());
    return runs;
}

int FakePing::runsFor(const QString& address) const {
    int count = 0;
    for (const QString& run : runs()) {
        count += run.endsWith(" -- " + address);
    }
    return count;
}
