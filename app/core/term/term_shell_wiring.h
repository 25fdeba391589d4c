#pragma once
// Joins an open pty shell to a tab's terminal, by the host's encoding: exactly "utf-8" goes
// through the ZMODEM multiplexer (term_zmodem_wiring.h), which leaves the error stream
// unread and raises an empty output event per chunk; every other name, "UTF-8" included,
// goes through its character-set codec, shows the error stream too and raises [tab id,
// text] events. Neither path ever
// throws out of the stream: undecodable bytes become U+FFFD and characters the host's
// encoding lacks are sent as "?". The terminal's onSend and onSizeChange are replaced, so
// a later wiring of the same terminal takes over its input and resizes. `host` names the
// host in the questions a transfer asks.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class SshShell;
class TermOutputEvents;

namespace vantle {
class Terminal;
}

// The listeners on the shell's streams live as long as the returned object (and no longer
// than the shell): destroying it detaches them.
std::unique_ptr<QObject> wireShell(const std::shared_ptr<vantle::Terminal>& terminal,
                                   const QString& tabId, const std::shared_ptr<SshShell>& shell,
                                   const QString& encoding, const QString& host,
                                   QPointer<TermOutputEvents> events);
