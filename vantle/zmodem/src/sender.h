#pragma once
// The sending side: learns the peer's abilities from its ZRINIT, offers files with ZFILE,
// sends data from the offset each ZRPOS names, and closes each file with ZEOF and the session
// with ZFIN and "OO".
//
//   waiting --ZRINIT--> ready --offer--> offered --ZRPOS--> sending --finish--> end of file
//   end of file --ZRINIT--> ready;  offered|sending|end of file --ZRPOS--> sending (again)
//   offered|sending --ZSKIP--> ready;  ready --finish transfer--> closing --ZFIN--> "OO", done
//
// A receiver that names a buffer size (or cannot overlap its I/O) gets the data in windows of
// that size, each ended with ZCRCW; the next waits for its ZACK. Others get a stream.

#include "link.h"

namespace vantle::zmodem {

class Sender final : public Role {
public:
    explicit Sender(Link& link) : _link(link) {}

    void onHeader(const Header& header) override;
    void onSubpacket(std::string_view, SubpacketEnd) override {}
    void onBadFrame() override {}
    void onText(std::string_view bytes) override { _link.text(bytes); }
    void onTimeout() override;

    void offerFile(const ZmodemFileInfo& info);
    void sendFileData(std::string_view bytes);
    void finishSending(uint64_t offset);
    void finishTransfer();
    bool canSendData() const;

private:
    enum class State { Waiting, Ready, Offered, Sending, EndOfFile, Closing };

    static constexpr size_t kSubpacketSize = 1024;

    void learn(const Header& ready);
    // What the receiver may have missed: the offer, the ZEOF or the ZFIN.
    void repeatLast();
    void sendOffer();
    void startData(uint32_t position);
    void writeData(std::string_view bytes);
    void closeFrame();
    void sendEndOfFile();

    Link& _link;
    State _state = State::Waiting;
    bool _crc32 = false;
    size_t _window = 0;  // 0: no window, stream
    std::string _offer;  // the ZFILE subpacket, kept for repeats

    uint64_t _position = 0;
    bool _frameOpen = false;
    size_t _sinceAcknowledged = 0;
    bool _awaitingAcknowledge = false;
    std::string _held;  // data given while the window was closed
    bool _finishRequested = false;
    uint64_t _endOffset = 0;
};

}  // namespace vantle::zmodem
