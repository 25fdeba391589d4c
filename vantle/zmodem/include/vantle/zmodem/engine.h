#pragma once
// The ZMODEM protocol engine: one session with a peer, either side. It takes the peer's
// bytes, answers what they complete as events, and queues the bytes for the peer; it never
// does I/O, keeps no clock and holds no file. The first header decides its side: ZRQINIT
// (the peer sends) makes it the receiver, ZRINIT (the peer receives) the sender.
//
// Guarantees: events come in the order of the bytes; file data is handed on only after its
// CRC checked, and only in order from the accepted offset (a damaged or missing piece is asked
// again with ZRPOS, and what arrives meanwhile is dropped). Bytes that are no part of the
// protocol before and between files, and after the end, come as plain text, in their place
// among the events; stray bytes inside a file's data do not. Limits: positions are 32 bits on the
// wire, so offsets wrap every 4 GiB as they do with other ZMODEM programs; ZCOMMAND is refused,
// never run.

#include "vantle/zmodem/file_info.h"
#include "vantle/zmodem/frame_reader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantle::zmodem {

struct PlainText {
    std::string bytes;
};
struct FileOffered {
    ZmodemFileInfo info;
};
struct FileAccepted {
    uint64_t offset = 0;
};
struct FileSkipped {};
struct FileData {
    std::string bytes;
};
struct FileEnd {};
struct ReadyToSend {};
struct TransferFinished {
    bool completed = true;  // false: cancelled or failed on either side
};

using Event = std::variant<PlainText, FileOffered, FileAccepted, FileSkipped, FileData, FileEnd,
                           ReadyToSend, TransferFinished>;

struct Link;
class Role;
class Receiver;
class Sender;

class Engine final : private FrameReader::Handler {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<Event> receive(std::string_view bytes);
    // The bytes queued for the peer since the last call.
    std::string takeOutput();

    // Receiving side: the answer to FileOffered.
    void acceptFile(uint64_t offset);
    void skipFile();

    // Sending side: offer after ReadyToSend (or after FileSkipped), then data after
    // FileAccepted, from its offset; a new FileAccepted restarts the data at its offset.
    void offerFile(const ZmodemFileInfo& info);
    void sendFileData(std::string_view bytes);
    // `offset` is where the data ended: the accepted offset plus the bytes sent.
    void finishSending(uint64_t offset);
    // No more files: ends the session.
    void finishTransfer();
    // False while the receiver's window is full: data given now is held until it opens.
    bool canSendData() const;

    // Abandons the session from this side: queues the cancel sequence.
    void cancel();
    // Nothing arrived from the peer for a while: repeats what may have been lost.
    void onTimeout();

    bool finished() const;
    // After the end, the peer may still send its closing bytes ("OO", the rest of a cancel
    // sequence): answers how many of `bytes` from the start are such bytes.
    size_t consumeTrailer(std::string_view bytes);

private:
    void onHeader(const Header& header, HeaderForm form) override;
    void onSubpacket(std::string_view data, SubpacketEnd end) override;
    void onBadFrame() override;
    void onText(std::string_view bytes) override;
    void onCancel() override;

    std::unique_ptr<Link> _link;
    FrameReader _reader;
    std::unique_ptr<Receiver> _receiver;
    std::unique_ptr<Sender> _sender;
    Role* _role = nullptr;  // the side taken, once the first header decided it
};

}  // namespace vantle::zmodem
