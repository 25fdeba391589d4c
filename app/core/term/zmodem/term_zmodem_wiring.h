#pragma once
// The "utf-8" way of joining a shell to its terminal: the ZMODEM multiplexer reads the
// shell's output and writes its input, so that a transfer started in the shell (sz, rz)
// runs instead of filling the screen with protocol bytes. Outside a transfer the output
// reaches the terminal as UTF-8 and typed text goes to the shell; during one, typed text
// is dropped. Every output chunk raises an empty output event once the multiplexer has it.
// The tab's transfer handlers (TermZmodemTransfers) store offered files and send chosen ones.

#include "common/timer_source.h"
#include "core/term/term_shell_byte_streams.h"

#include "vantle/zmodem/zmodem_multiplexer.h"

#include <QObject>
#include <QPointer>

#include <memory>

class SshShell;
class TermOutputEvents;

namespace vantle {
class Terminal;
}

class TermZmodemWiring : public QObject {
    Q_OBJECT
public:
    TermZmodemWiring(const std::shared_ptr<vantle::Terminal>& terminal,
                     const std::shared_ptr<SshShell>& shell, const QString& host,
                     QPointer<TermOutputEvents> events);
    ~TermZmodemWiring() override;

    vantle::ZmodemMultiplexer& multiplexer() { return *_multiplexer; }

private:
    // Declared before the multiplexer, which must not outlive them.
    const std::unique_ptr<Timer> _timer;
    ShellInputSink _input;
    ShellOutputStream _output;
    std::unique_ptr<vantle::ZmodemMultiplexer> _multiplexer;
};
