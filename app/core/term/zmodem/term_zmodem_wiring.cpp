/*
 * Puts a ZMODEM multiplexer between a shell and its terminal: plain output comes back through
 * onTerminalText, while file offers and requests go to the handlers set by
 * TermZmodemTransfers::install.
 */
#include "core/term/zmodem/term_zmodem_wiring.h"

#include "core/term/term_output_events.h"
#include "core/term/zmodem/term_zmodem_transfers.h"
#include "platform/ssh/ssh_channel.h"

#include "vantle/terminal.h"

TermZmodemWiring::TermZmodemWiring(const std::shared_ptr<vantle::Terminal>& terminal,
                                   const std::shared_ptr<SshShell>& shell, const QString& host,
                                   QPointer<TermOutputEvents> events)
    : _timer(TimerSource::current().createTimer()),
      _input(shell),
      _output(shell),
      _multiplexer(std::make_unique<vantle::ZmodemMultiplexer>(_input, _output, *_timer)) {
    // Connected after the multiplexer's own listener, so each event follows its chunk.
    connect(shell.get(), &SshChannel::received, this, [events] {
        // The QPointer reads as null once the events object is destroyed, which can happen while
        // the shell still delivers output.
        if (events) {
            events->add({});
        }
    });
    _multiplexer->onTerminalText =
        [weakTerminal = std::weak_ptr<vantle::Terminal>(terminal)](const std::u32string& text) {
            // The callback holds the terminal weakly so as not to prolong its life; text that
            // comes after its end is dropped.
            if (const auto terminal = weakTerminal.lock()) {
                terminal->write(text);
            }
        };
    TermZmodemTransfers::install(*_multiplexer, terminal, host);
}

TermZmodemWiring::~TermZmodemWiring() = default;
