/*
 * Connects a terminal's callbacks to a shell and the shell's output to the terminal, by one of two
 * routes chosen on the encoding name. The codec route decodes and encodes here, while the other
 * hands both directions to a TermZmodemWiring. The terminal's callbacks refer to the shell or the
 * wiring weakly, since they stay set on the terminal after the returned object is destroyed.
 */
#include "core/term/term_shell_wiring.h"

#include "core/common/const/terminal_encodings.h"
#include "core/term/term_output_events.h"
#include "core/term/terminal_text.h"
#include "core/term/zmodem/term_zmodem_wiring.h"
#include "platform/codec/charset_decoder.h"
#include "platform/codec/charset_encoder.h"
#include "platform/ssh/ssh_channel.h"

#include "vantle/terminal.h"

#include <QPointer>

#include <string>

namespace {

const QString kMultiplexerEncoding = QStringLiteral("utf-8");

void setResize(vantle::Terminal& terminal, const std::shared_ptr<SshShell>& shell) {
    terminal.onSizeChange = [weakShell = std::weak_ptr<SshShell>(shell)](int columns, int rows, int,
                                                                         int) {
        if (const auto shell = weakShell.lock()) {
            shell->resize(columns, rows);
        }
    };
}

void setEncodedInput(vantle::Terminal& terminal, const std::shared_ptr<SshShell>& shell,
                     const QString& encoding) {
    // Shared because a std::function must be copyable; its copies then go on using the one
    // encoder.
    auto encoder = std::make_shared<CharsetEncoder>(charsetOfEncoding(encoding));
    terminal.onSend = [weakShell = std::weak_ptr<SshShell>(shell),
                       encoder](const std::u32string& text) {
        if (const auto shell = weakShell.lock()) {
            shell->write(encoder->encode(fromTerminalText(text)));
        }
    };
}

// Each stream has a decoder of its own, so that a character split across two chunks of
// one stream is not broken by a chunk of the other.
void listenDecoded(QObject* context, SshShell* shell, void (SshChannel::*signal)(const QByteArray&),
                   std::weak_ptr<vantle::Terminal> weakTerminal, const QString& tabId,
                   const QString& encoding, QPointer<TermOutputEvents> events) {
    auto decoder = std::make_shared<CharsetDecoder>(charsetOfEncoding(encoding));
    QObject::connect(shell, signal, context, [=](const QByteArray& chunk) {
        // Decoding comes before the tests so that the decoder sees each chunk in turn. A chunk
        // with only the start of a character may give empty text, and then neither the terminal
        // nor the listeners get anything.
        const QString text = decoder->decode(chunk);
        const auto terminal = weakTerminal.lock();
        if (text.isEmpty() || !terminal) {
            return;
        }
        writeTerminal(*terminal, text);
        if (events) {
            events->add({tabId, text});
        }
    });
}

}  // namespace

std::unique_ptr<QObject> wireShell(const std::shared_ptr<vantle::Terminal>& terminal,
                                   const QString& tabId, const std::shared_ptr<SshShell>& shell,
                                   const QString& encoding, const QString& host,
                                   QPointer<TermOutputEvents> events) {
    setResize(*terminal, shell);
    if (encoding == kMultiplexerEncoding) {
        auto wiring = std::make_unique<TermZmodemWiring>(terminal, shell, host, events);
        // The callback can outlive the wiring it points to: once that is destroyed, typed text is
        // dropped until a later wiring replaces onSend.
        terminal->onSend =
            [wiring = QPointer<TermZmodemWiring>(wiring.get())](const std::u32string& text) {
                if (wiring) {
                    wiring->multiplexer().terminalWrite(text);
                }
            };
        return wiring;
    }
    // Both streams listen on this one context, so destroying it detaches them together. Input
    // still reaches the shell while that exists, as onSend does not depend on the context.
    auto context = std::make_unique<QObject>();
    setEncodedInput(*terminal, shell, encoding);
    listenDecoded(context.get(), shell.get(), &SshChannel::received, terminal, tabId, encoding,
                  events);
    listenDecoded(context.get(), shell.get(), &SshChannel::receivedError, terminal, tabId, encoding,
                  events);
    return context;
}
