#pragma once
// Sits between a session's byte streams and its terminal so that ZMODEM transfers started on
// the host work in an ordinary terminal tab.
//
// In terminal mode the host's output is decoded as UTF-8 (a character split between chunks
// is joined, malformed bytes become U+FFFD) and handed to `onTerminalText`, and the terminal's
// text goes to the host as UTF-8. A ZMODEM start header in the output (ZRQINIT: the host
// sends; ZRINIT: the host receives) starts a transfer, also when it is split between chunks:
// the last bytes of a chunk that could begin one are held back until the next chunk, or for
// kHoldBack. During a transfer typed text is dropped, except Ctrl-C or five CAN, which cancel
// it; so does kIdleTimeout without progress while nothing waits for the application. The
// output that follows the end, the shell's prompt, reaches the terminal.
//
// Guarantees: events are handled one at a time, in order, also when callbacks call back; a
// download is handed on as it arrives and pausing its stream pauses the session's output, so
// it is never held whole; an upload is read only as fast as the session's input drains, and a
// repositioning request stops the running data and starts it again at the new offset. An
// offer carries its name as the host sent it; one whose last path component is "", "." or
// ".." is refused and skipped.
// Everything runs on the caller's event loop; time comes from the TimerService.

#include "vantle/utf8.h"
#include "vantle/zmodem/byte_stream.h"
#include "vantle/zmodem/engine.h"
#include "vantle/zmodem/timer_service.h"
#include "vantle/zmodem/zmodem_offer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantle {

class ReceivedData;

class ZmodemMultiplexer {
public:
    using Offers = std::vector<std::shared_ptr<ZModemOffer>>;
    using FileRequestAnswer = std::function<void(Offers offers)>;

    static constexpr std::chrono::seconds kIdleTimeout{30};
    // How long the peer may stay silent before the engine repeats its last request: lrzsz's
    // own timeout, so that a slow peer is not sent a header twice.
    static constexpr std::chrono::seconds kRetryInterval{10};
    static constexpr std::chrono::milliseconds kHoldBack{50};

    // `sessionInput` and `sessionOutput` are the session's stdin and stdout; all three must
    // outlive the multiplexer.
    ZmodemMultiplexer(ByteSink& sessionInput, ByteStream& sessionOutput, TimerService& timer);
    ~ZmodemMultiplexer();
    ZmodemMultiplexer(const ZmodemMultiplexer&) = delete;
    ZmodemMultiplexer& operator=(const ZmodemMultiplexer&) = delete;

    std::function<void(const std::u32string& text)> onTerminalText;
    // The host offers a file: call the offer's accept or skip, now or later.
    std::function<void(std::shared_ptr<ZModemOffer> offer)> onFileOffered;
    // The host is ready to receive: answer the files to send, now or later (none ends it).
    std::function<void(FileRequestAnswer answer)> onFileRequested;

    void terminalWrite(std::u32string_view text);

private:
    // Every way in (output, typed text, timers, drained input, upload data, the application's
    // answers) runs through here, so that nothing is handled inside something else.
    template <typename Work>
    void _serialized(Work&& work);
    // For ways in that cannot wait in the queue: an answer to give now, data to pause now.
    bool _enter();
    void _leave(bool entered);
    void _post(std::function<void()> work);

    void _handleStdout(std::string_view chunk);
    void _handleStdoutEnd();
    void _detectZModem(std::string_view chunk);
    void _handleZModem(std::string_view chunk);
    void _handleEvent(zmodem::Event& event);
    void _handleText(const zmodem::PlainText& event);
    void _handleFileOffered(zmodem::FileOffered& event);
    void _handleFileAcceptedEvent(uint64_t offset);
    void _handleFileSkipped();
    void _handleFileData(zmodem::FileData& event);
    void _handleReadyToSend();
    void _answerFileRequest(uint64_t transfer, Offers offers);
    void _moveToNextOffer();
    void _closeSession();
    void _flush();
    void _pumpUpload();
    void _uploadData(uint64_t upload, std::string_view bytes);
    void _uploadEnd(uint64_t upload, bool complete);
    void _stopUpload();
    std::shared_ptr<ZModemOffer> _createRemoteOffer(ZmodemFileInfo info);
    std::shared_ptr<ByteStream> _acceptDownload(uint64_t transfer, uint64_t offset);
    void _skipDownload(uint64_t transfer);
    void _readerFlow(bool paused);
    void _closeReceiveSink(bool complete);
    void _cancelTransfer(std::string_view note);
    void _reset();
    void _terminalSink(std::string_view bytes);
    void _releaseHeldBack();
    void _noteProgress();
    bool _waitingForApplication() const;
    void _armTimer();
    void _onTimer();

    ByteSink& _stdin;
    TimerService& _timer;
    std::unique_ptr<ByteSubscription> _stdoutSubscription;
    std::shared_ptr<ZmodemMultiplexer*> _self;  // what late callbacks check before they act

    bool _busy = false;
    std::deque<std::function<void()>> _pending;
    std::vector<std::function<void()>> _posted;  // run from the timer, soon
    std::vector<std::shared_ptr<ByteSubscription>> _retired;

    Utf8Decoder _decoder;
    std::string _heldBack;
    TimerService::Clock::time_point _heldSince{};

    std::unique_ptr<zmodem::Engine> _transfer;
    uint64_t _transferNumber = 0;  // tells a late answer which transfer it belongs to
    std::unique_ptr<zmodem::Engine> _closingTransfer;  // for its trailer after the end
    int _typedCancels = 0;

    std::shared_ptr<ReceivedData> _receivedData;
    bool _readerPaused = false;  // the session's output is held for a download's reader
    bool _offerPending = false;

    bool _offersRequested = false;
    bool _requestPending = false;
    Offers _offers;
    size_t _nextOffer = 0;
    std::shared_ptr<ZModemOffer> _currentOffer;

    std::shared_ptr<ByteSubscription> _upload;
    uint64_t _uploadNumber = 0;
    uint64_t _uploadOffset = 0;
    uint64_t _uploadCount = 0;
    bool _uploadPaused = false;
    bool _stdinFull = false;

    TimerService::Clock::time_point _lastInput{};
    TimerService::Clock::time_point _lastProgress{};
    std::optional<TimerService::Clock::time_point> _armedFor;
};

}  // namespace vantle
