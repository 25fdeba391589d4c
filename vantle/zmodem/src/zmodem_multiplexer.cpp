/*
 * Sits between a session's byte streams and the terminal: output is searched for a ZMODEM start
 * header, and from there on it goes to a zmodem::Engine until the transfer ends. Engine events
 * drive the application's callbacks, downloads and uploads, and _flush writes the engine's replies
 * to the session input. Calls from outside pass through _serialized, which queues them while other
 * work runs, or through _enter and _leave when they must act at once. _transferNumber and
 * _uploadNumber turn away answers that belong to a finished transfer or upload. One timer serves
 * held-back text, posted work, retries and the idle limit.
 */
#include "vantle/zmodem/zmodem_multiplexer.h"

#include "received_data.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vantle {
namespace {

using namespace std::string_view_literals;

// Compared as bytes: a hex ZRQINIT (the host sends) and a hex ZRINIT (the host receives).
constexpr std::string_view _zmodemSenderInit =
    "**\x18"
    "B0000000"sv;
// The literals stay split after \x18: joined, the hex escape would run on into the B and the
// digits after it.
constexpr std::string_view _zmodemReceiverInit =
    "**\x18"
    "B0100000"sv;

constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCanCharacter = 0x18;

constexpr std::string_view kCancelledNote = "\r\nZMODEM transfer cancelled\r\n";
constexpr std::string_view kTimedOutNote = "\r\nZMODEM transfer cancelled: no progress\r\n";
constexpr std::string_view kUnusableNameNote =
    "\r\nZMODEM: skipped a file with an unusable name\r\n";

// How many bytes at the end of `bytes` could begin a start header.
size_t headerPrefixAtEnd(std::string_view bytes) {
    // A whole header would have been found already, so at most 10 of its 11 bytes can be waiting.
    // The longest match is tried first, so text ending in two stars holds back both.
    const size_t longest = std::min(bytes.size(), _zmodemSenderInit.size() - 1);
    for (size_t length = longest; length > 0; --length) {
        const std::string_view tail = bytes.substr(bytes.size() - length);
        if (_zmodemSenderInit.starts_with(tail) || _zmodemReceiverInit.starts_with(tail)) {
            return length;
        }
    }
    return 0;
}

// An empty stream for an offer answered too late.
class EndedStream final : public ByteStream {
public:
    std::unique_ptr<ByteSubscription> listen(ByteReader) override;
};

class EndedSubscription final : public ByteSubscription {
public:
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

std::unique_ptr<ByteSubscription> EndedStream::listen(ByteReader reader) {
    // Nothing arrives, not even the end: the reader learns of it through the terminal note
    // of the transfer that is gone, and a reader waiting for onEnd would wait forever, so it
    // is told at once.
    if (reader.onEnd) {
        reader.onEnd(false);
    }
    return std::make_unique<EndedSubscription>();
}

}  // namespace

ZmodemMultiplexer::ZmodemMultiplexer(ByteSink& sessionInput, ByteStream& sessionOutput,
                                     TimerService& timer)
    : _stdin(sessionInput), _timer(timer), _self(std::make_shared<ZmodemMultiplexer*>(this)) {
    // Callbacks hold a weak reference to _self, so one that fires after the destructor has begun
    // finds nothing and does nothing.
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    _stdin.setDrainedHandler([self] {
        if (const auto mux = self.lock()) {
            (*mux)->_serialized([mux = *mux] {
                mux->_stdinFull = false;
                mux->_pumpUpload();
            });
        }
    });
    // The chunk is copied, because the work may be queued and run after the viewed bytes are gone.
    _stdoutSubscription = sessionOutput.listen(
        {[self](std::string_view chunk) {
             if (const auto mux = self.lock()) {
                 (*mux)->_serialized(
                     [mux = *mux, bytes = std::string(chunk)] { mux->_handleStdout(bytes); });
             }
         },
         [self](bool) {
             if (const auto mux = self.lock()) {
                 (*mux)->_serialized([mux = *mux] { mux->_handleStdoutEnd(); });
             }
         }});
}

ZmodemMultiplexer::~ZmodemMultiplexer() {
    // Goes first, so that callbacks set off by the steps below no longer reach this object through
    // _self.
    _self.reset();
    _timer.stop();
    if (_upload) {
        _upload->cancel();
    }
    if (_receivedData) {
        _receivedData->detach();
        _receivedData->end(false);
    }
    if (_stdoutSubscription) {
        _stdoutSubscription->cancel();
    }
    _stdin.setDrainedHandler(nullptr);
}

// Runs the work now, or queues it if other work is running. A cancel typed from within
// onTerminalText, for example, cannot take the engine away from the code that is using it.
template <typename Work>
void ZmodemMultiplexer::_serialized(Work&& work) {
    if (_busy) {
        _pending.emplace_back(std::forward<Work>(work));
        return;
    }
    const bool entered = _enter();
    work();
    _leave(entered);
}

bool ZmodemMultiplexer::_enter() {
    return !std::exchange(_busy, true);
}

void ZmodemMultiplexer::_leave(bool entered) {
    if (!entered) {
        return;
    }
    // _busy stays set while draining, so work that queues more work has that run here too, in
    // order of arrival.
    while (!_pending.empty()) {
        auto next = std::move(_pending.front());
        _pending.pop_front();
        next();
    }
    _busy = false;
    _retired.clear();
    _armTimer();
}

// Defers work to the next timer run instead of doing it in the current call; while busy, _leave
// arms the timer.
void ZmodemMultiplexer::_post(std::function<void()> work) {
    _posted.push_back(std::move(work));
    if (!_busy) {
        _armTimer();
    }
}

void ZmodemMultiplexer::terminalWrite(std::u32string_view text) {
    _serialized([this, typed = std::u32string(text)] {
        std::u32string_view rest = typed;
        if (_transfer) {
            // Only the keys that cancel count; the rest of what was typed is dropped, unless
            // it follows a cancel.
            size_t at = 0;
            for (; at < rest.size() && _transfer; ++at) {
                // The count carries over between calls and any other key resets it: four CANs, a
                // letter and one more CAN do not cancel.
                _typedCancels = rest[at] == kCanCharacter ? _typedCancels + 1 : 0;
                if (rest[at] == kCtrlC || _typedCancels == 5) {
                    _cancelTransfer(kCancelledNote);
                }
            }
            // Typing x, Ctrl-C, l, s cancels the transfer and sends just ls on to the session.
            rest.remove_prefix(at);
            if (_transfer) {
                return;
            }
        }
        if (!rest.empty()) {
            _stdinFull = !_stdin.write(toUtf8(rest));
        }
    });
}

void ZmodemMultiplexer::_handleStdout(std::string_view chunk) {
    if (_closingTransfer) {
        // The ended engine first takes what still belongs to it. A chunk it does not use up shows
        // that its trailer is over, and the remainder is treated as ordinary output.
        const size_t trailer = _closingTransfer->consumeTrailer(chunk);
        if (trailer < chunk.size()) {
            _closingTransfer.reset();
        }
        chunk.remove_prefix(trailer);
    }
    if (_transfer) {
        _handleZModem(chunk);
    } else {
        _detectZModem(chunk);
    }
}

void ZmodemMultiplexer::_handleStdoutEnd() {
    if (_transfer) {
        _reset();
    }
    _releaseHeldBack();
    std::u32string rest;
    _decoder.flush(rest);
    if (!rest.empty() && onTerminalText) {
        onTerminalText(rest);
    }
}

void ZmodemMultiplexer::_detectZModem(std::string_view chunk) {
    std::string joined = std::exchange(_heldBack, {});
    joined.append(chunk);
    const std::string_view bytes = joined;
    size_t at = bytes.find(_zmodemSenderInit);
    if (at == std::string_view::npos) {
        at = bytes.find(_zmodemReceiverInit);
    }
    if (at == std::string_view::npos) {
        // The held tail is joined to the next chunk, so a header split between chunks is still
        // found. If no chunk follows, _onTimer shows the tail after kHoldBack.
        const size_t held = headerPrefixAtEnd(bytes);
        _terminalSink(bytes.substr(0, bytes.size() - held));
        _heldBack = std::string(bytes.substr(bytes.size() - held));
        _heldSince = _timer.now();
        return;
    }
    _terminalSink(bytes.substr(0, at));
    _closingTransfer.reset();
    _transfer = std::make_unique<zmodem::Engine>();
    ++_transferNumber;
    _typedCancels = 0;
    _offersRequested = false;
    _lastInput = _lastProgress = _timer.now();
    _handleZModem(bytes.substr(at));
}

void ZmodemMultiplexer::_handleZModem(std::string_view chunk) {
    _lastInput = _timer.now();
    auto events = _transfer->receive(chunk);
    // _reset raises the number, which is how the loop sees that an event ended the transfer. The
    // events are held locally, so they outlast the engine's move to _closingTransfer.
    const uint64_t transfer = _transferNumber;
    for (auto& event : events) {
        // Once the transfer ended (or was cancelled) only the text after it still matters.
        if (_transferNumber != transfer && !std::holds_alternative<zmodem::PlainText>(event)) {
            continue;
        }
        _handleEvent(event);
        _flush();
    }
    _flush();
    _pumpUpload();
}

void ZmodemMultiplexer::_handleEvent(zmodem::Event& event) {
    std::visit(
        [this](auto& e) {
            using E = std::decay_t<decltype(e)>;
            // Text alone is no progress: it postpones a retry through _lastInput but not the idle
            // timeout.
            if constexpr (!std::is_same_v<E, zmodem::PlainText>) {
                _noteProgress();
            }
            if constexpr (std::is_same_v<E, zmodem::PlainText>) {
                _handleText(e);
            } else if constexpr (std::is_same_v<E, zmodem::FileOffered>) {
                _handleFileOffered(e);
            } else if constexpr (std::is_same_v<E, zmodem::FileAccepted>) {
                _handleFileAcceptedEvent(e.offset);
            } else if constexpr (std::is_same_v<E, zmodem::FileSkipped>) {
                _handleFileSkipped();
            } else if constexpr (std::is_same_v<E, zmodem::FileData>) {
                _handleFileData(e);
            } else if constexpr (std::is_same_v<E, zmodem::FileEnd>) {
                _closeReceiveSink(true);
            } else if constexpr (std::is_same_v<E, zmodem::ReadyToSend>) {
                _handleReadyToSend();
            } else if constexpr (std::is_same_v<E, zmodem::TransferFinished>) {
                // Must come before _reset, after which _flush has no engine to take the last bytes
                // from.
                _flush();
                _reset();
            }
        },
        event);
}

void ZmodemMultiplexer::_handleText(const zmodem::PlainText& event) {
    _terminalSink(event.bytes);
}

void ZmodemMultiplexer::_handleFileOffered(zmodem::FileOffered& event) {
    if (!zmodem::plainFileName(event.info.fileName)) {
        _terminalSink(kUnusableNameNote);
        _transfer->skipFile();
        return;
    }
    if (!onFileOffered) {
        _transfer->skipFile();
        return;
    }
    _offerPending = true;
    onFileOffered(_createRemoteOffer(std::move(event.info)));
}

std::shared_ptr<ZModemOffer> ZmodemMultiplexer::_createRemoteOffer(ZmodemFileInfo info) {
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    // The application may keep the offer and answer later; the number then tells whether its
    // transfer is still the current one.
    const uint64_t transfer = _transferNumber;
    return std::make_shared<ZmodemOffer>(
        std::move(info),
        [self, transfer](uint64_t offset) -> std::shared_ptr<ByteStream> {
            if (const auto mux = self.lock()) {
                return (*mux)->_acceptDownload(transfer, offset);
            }
            return std::make_shared<EndedStream>();
        },
        [self, transfer] {
            if (const auto mux = self.lock()) {
                (*mux)->_skipDownload(transfer);
            }
        });
}

std::shared_ptr<ByteStream> ZmodemMultiplexer::_acceptDownload(uint64_t transfer, uint64_t offset) {
    if (transfer != _transferNumber || !_transfer || !_offerPending) {
        return std::make_shared<EndedStream>();
    }
    // Runs at once even inside other work, as the caller needs the stream as the return value.
    const bool entered = _enter();
    _offerPending = false;
    _noteProgress();
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    const auto post = [self](std::function<void()> work) {
        if (const auto mux = self.lock()) {
            (*mux)->_post(std::move(work));
        }
    };
    // Two of these callbacks hold a bare this, so the destructor, _closeReceiveSink and _reset
    // call detach() before they let the object go.
    _receivedData = std::make_shared<ReceivedData>(
        ReceivedData::Owner{post, [this](bool hold) { _readerFlow(hold); },
                            [this] { _serialized([this] { _cancelTransfer(kCancelledNote); }); }});
    _transfer->acceptFile(offset);
    _flush();
    // A copy, because _leave may run queued work that clears _receivedData.
    std::shared_ptr<ByteStream> stream = _receivedData;
    _leave(entered);
    return stream;
}

void ZmodemMultiplexer::_skipDownload(uint64_t transfer) {
    _serialized([this, transfer] {
        if (transfer != _transferNumber || !_transfer || !_offerPending) {
            return;
        }
        _offerPending = false;
        _noteProgress();
        _transfer->skipFile();
        _flush();
    });
}

// Pausing holds back the whole session output, not just the file. No timeout runs meanwhile, and
// _noteProgress restarts the clocks on resuming so that the pause is not counted as idle time.
void ZmodemMultiplexer::_readerFlow(bool hold) {
    if (hold == _readerPaused) {
        return;
    }
    _readerPaused = hold;
    if (hold) {
        _stdoutSubscription->pause();
    } else {
        _noteProgress();
        _stdoutSubscription->resume();
    }
}

void ZmodemMultiplexer::_handleFileData(zmodem::FileData& event) {
    if (_receivedData) {
        _receivedData->push(std::move(event.bytes));
    }
}

void ZmodemMultiplexer::_closeReceiveSink(bool complete) {
    if (!_receivedData) {
        return;
    }
    // Taken out first, so that a call back from end() finds no download. The output is resumed
    // here because no download is left to release a pause.
    const auto received = std::exchange(_receivedData, nullptr);
    received->detach();
    _readerFlow(false);
    received->end(complete);
}

void ZmodemMultiplexer::_handleReadyToSend() {
    // The engine reports ready at the start and again after each file's end, but the application
    // is asked for files once per transfer.
    if (_offersRequested) {
        _moveToNextOffer();
        return;
    }
    _offersRequested = true;
    if (!onFileRequested) {
        _closeSession();
        return;
    }
    // The answer may come within the call, later or twice: within the call it is queued, and a
    // second one finds the request no longer pending.
    _requestPending = true;
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    const uint64_t transfer = _transferNumber;
    onFileRequested([self, transfer](Offers offers) {
        if (const auto mux = self.lock()) {
            (*mux)->_serialized([mux = *mux, transfer, offers = std::move(offers)] {
                mux->_answerFileRequest(transfer, offers);
            });
        }
    });
}

void ZmodemMultiplexer::_answerFileRequest(uint64_t transfer, Offers offers) {
    if (transfer != _transferNumber || !_transfer || !_requestPending) {
        return;
    }
    _requestPending = false;
    _noteProgress();
    _offers = std::move(offers);
    _nextOffer = 0;
    _moveToNextOffer();
    _flush();
}

void ZmodemMultiplexer::_moveToNextOffer() {
    _currentOffer = nullptr;
    // Null offers are passed over; an empty list, or its end, closes the session.
    while (_nextOffer < _offers.size() && !_currentOffer) {
        _currentOffer = _offers[_nextOffer++];
    }
    if (_currentOffer) {
        _transfer->offerFile(_currentOffer->info());
    } else {
        _closeSession();
    }
}

void ZmodemMultiplexer::_closeSession() {
    _transfer->finishTransfer();
}

void ZmodemMultiplexer::_handleFileSkipped() {
    _stopUpload();
    if (_currentOffer) {
        _currentOffer->skip();
    }
    _moveToNextOffer();
}

void ZmodemMultiplexer::_handleFileAcceptedEvent(uint64_t offset) {
    // The peer can name an offset again in mid-file, so a running upload is dropped and the same
    // offer is asked for a new stream from there.
    _stopUpload();
    if (!_currentOffer) {
        return;
    }
    const auto stream = _currentOffer->accept(offset);
    if (!stream) {
        _cancelTransfer(kCancelledNote);
        return;
    }
    // These are set before listen, which may deliver data before it returns. _upload is still null
    // then, so such a source is not paused, and the engine holds what it cannot send yet.
    const uint64_t upload = ++_uploadNumber;
    _uploadOffset = offset;
    _uploadCount = 0;
    _uploadPaused = false;
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    _upload = stream->listen({[self, upload](std::string_view bytes) {
                                  if (const auto mux = self.lock()) {
                                      (*mux)->_uploadData(upload, bytes);
                                  }
                              },
                              [self, upload](bool complete) {
                                  if (const auto mux = self.lock()) {
                                      (*mux)->_uploadEnd(upload, complete);
                                  }
                              }});
}

void ZmodemMultiplexer::_uploadData(uint64_t upload, std::string_view bytes) {
    if (upload != _uploadNumber || !_transfer) {
        return;
    }
    // Handled at once, not queued: a source pauses only when told, and it is told here.
    const bool entered = _enter();
    _uploadCount += bytes.size();
    _transfer->sendFileData(bytes);
    _noteProgress();
    _flush();
    // Pauses after handing the bytes over: the engine keeps those that the window does not admit
    // yet.
    if ((_stdinFull || !_transfer->canSendData()) && !_uploadPaused && _upload) {
        _uploadPaused = true;
        _upload->pause();
    }
    _leave(entered);
}

void ZmodemMultiplexer::_uploadEnd(uint64_t upload, bool complete) {
    _serialized([this, upload, complete] {
        if (upload != _uploadNumber || !_transfer) {
            return;
        }
        _stopUpload();
        if (!complete) {
            _cancelTransfer(kCancelledNote);
            return;
        }
        // With an upload accepted at 1000 and 500 bytes given since, the file ends at 1500.
        _transfer->finishSending(_uploadOffset + _uploadCount);
        _flush();
    });
}

// Resumes once both brakes are off: the session input has drained and the engine's window is open.
// It is tried when the input drains and after each chunk the engine receives, since a ZACK may
// have opened the window.
void ZmodemMultiplexer::_pumpUpload() {
    if (_upload && _uploadPaused && !_stdinFull && _transfer && _transfer->canSendData()) {
        _uploadPaused = false;
        _upload->resume();
    }
}

void ZmodemMultiplexer::_stopUpload() {
    // The new number makes late data or end calls from the cancelled source fail their check.
    ++_uploadNumber;
    if (_upload) {
        _upload->cancel();
        // It may be the subscription whose callback is running: released when the work ends.
        _retired.push_back(std::move(_upload));
    }
}

void ZmodemMultiplexer::_flush() {
    if (!_transfer) {
        return;
    }
    const std::string output = _transfer->takeOutput();
    if (!output.empty()) {
        _stdinFull = !_stdin.write(output);
    }
}

void ZmodemMultiplexer::_cancelTransfer(std::string_view note) {
    if (!_transfer) {
        return;
    }
    // The order matters: what cancel() leaves as output must be written before _reset takes the
    // engine away.
    _transfer->cancel();
    _flush();
    _reset();
    _terminalSink(note);
}

void ZmodemMultiplexer::_reset() {
    if (_receivedData) {
        const auto received = std::exchange(_receivedData, nullptr);
        received->detach();
        received->end(false);
    }
    _readerFlow(false);
    _stopUpload();
    _offers.clear();
    _currentOffer = nullptr;
    _offerPending = false;
    _requestPending = false;
    // Makes unanswered offers and file requests stale. The engine is kept as _closingTransfer to
    // take its trailing bytes out of later output.
    ++_transferNumber;
    _closingTransfer = std::move(_transfer);
}

void ZmodemMultiplexer::_terminalSink(std::string_view bytes) {
    std::u32string text;
    _decoder.decode(bytes, text);
    if (!text.empty() && onTerminalText) {
        onTerminalText(text);
    }
}

void ZmodemMultiplexer::_releaseHeldBack() {
    if (!_heldBack.empty()) {
        _terminalSink(std::exchange(_heldBack, {}));
    }
}

void ZmodemMultiplexer::_noteProgress() {
    _lastProgress = _lastInput = _timer.now();
}

// While the application decides or its reader is paused, there is no timeout or retry, as the
// silence is then not the peer's.
bool ZmodemMultiplexer::_waitingForApplication() const {
    return _offerPending || _requestPending || _readerPaused;
}

void ZmodemMultiplexer::_armTimer() {
    std::optional<TimerService::Clock::time_point> due;
    const auto now = _timer.now();
    if (!_posted.empty()) {
        due = now;
    } else if (_transfer && !_waitingForApplication()) {
        due = std::min(_lastProgress + kIdleTimeout, _lastInput + kRetryInterval);
    } else if (!_transfer && !_heldBack.empty()) {
        due = _heldSince + kHoldBack;
    }
    if (!due) {
        if (_armedFor) {
            _armedFor.reset();
            _timer.stop();
        }
        return;
    }
    // A later deadline is left to the timer already running, which re-arms when it fires.
    if (_armedFor && *_armedFor <= *due) {
        return;
    }
    _armedFor = due;
    const std::weak_ptr<ZmodemMultiplexer*> self = _self;
    // A deadline that has already passed fires with no delay. _armedFor is cleared before the work
    // runs, so that _leave can arm the timer anew.
    _timer.start(std::max(*due - now, TimerService::Clock::duration::zero()), [self] {
        if (const auto mux = self.lock()) {
            (*mux)->_armedFor.reset();
            (*mux)->_serialized([mux = *mux] { mux->_onTimer(); });
        }
    });
}

void ZmodemMultiplexer::_onTimer() {
    // The list is swapped out, so anything posted by this work waits for the next timer run.
    for (auto posted = std::exchange(_posted, {}); auto& work : posted) {
        work();
    }
    const auto now = _timer.now();
    if (!_transfer) {
        // The timer may have been armed for an earlier deadline than the current one, so the clock
        // is checked again before the text is released.
        if (!_heldBack.empty() && now >= _heldSince + kHoldBack) {
            _releaseHeldBack();
        }
        return;
    }
    if (_waitingForApplication()) {
        return;
    }
    if (now >= _lastProgress + kIdleTimeout) {
        _cancelTransfer(kTimedOutNote);
    } else if (now >= _lastInput + kRetryInterval) {
        // Restarts just the retry clock. _lastProgress stays as it was, so repeated retries cannot
        // put off the idle timeout.
        _lastInput = now;
        _transfer->onTimeout();
        _flush();
    }
}

}  // namespace vantle
