#pragma once
// The receiving side: answers the peer's ZRQINIT with ZRINIT, offers each ZFILE to the
// application and takes the file's data from the accepted offset on.
//
//   waiting for file --ZFILE--> deciding --accept--> receiving --ZEOF at offset--> waiting
//                                        --skip----> waiting
//   any --ZFIN--> ZFIN answered, finished
//
// While receiving, an error (a bad CRC, a broken frame, data or ZEOF at another offset) sends
// one ZRPOS with the offset reached and then drops everything up to the ZDATA header at that
// offset; further errors meanwhile send nothing, as the peer is still answering the first,
// except a ZEOF at another offset, after which the peer waits.

#include "link.h"

namespace vantle::zmodem {

class Receiver final : public Role {
public:
    explicit Receiver(Link& link) : _link(link) {}

    void onHeader(const Header& header) override;
    void onSubpacket(std::string_view data, SubpacketEnd end) override;
    void onBadFrame() override;
    void onText(std::string_view bytes) override;
    void onTimeout() override;

    void acceptFile(uint64_t offset);
    void skipFile();

private:
    enum class State { WaitingForFile, Deciding, Receiving };

    void sendReady();
    void askFrom();
    void onData(std::string_view data, SubpacketEnd end);

    Link& _link;
    State _state = State::WaitingForFile;
    FrameType _subpacketOf = FrameType::ZRQINIT;  // ZRQINIT: no subpacket wanted
    uint64_t _offset = 0;
    bool _resyncing = false;
    bool _inFrame = false;
};

}  // namespace vantle::zmodem
