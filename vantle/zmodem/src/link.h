#pragma once
// What both sides of a session share: the writer and the bytes queued for the peer, the
// events gathered during one receive, and the way the session ends.

#include "vantle/zmodem/engine.h"
#include "vantle/zmodem/frame_writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantle::zmodem {

// The bytes a peer may still send after the end: line ends and "OO" after ZFIN, CAN and
// backspaces after a cancel. They are dropped up to the first other byte.
class Trailer {
public:
    enum class Kind { None, Closing, Cancel };

    void expect(Kind kind, int letters) {
        _kind = kind;
        _letters = letters;
        _sawLetter = false;
    }
    size_t consume(std::string_view bytes);
    bool done() const { return _kind == Kind::None; }

private:
    Kind _kind = Kind::None;
    int _letters = 0;
    bool _sawLetter = false;
};

struct Link {
    FrameWriter writer;
    std::string output;
    std::vector<Event> events;
    Trailer trailer;
    bool finished = false;
    FrameReader* reader = nullptr;

    void hexHeader(const Header& header) { writer.hexHeader(header, output); }
    void binaryHeader(const Header& header, bool crc32) {
        writer.binaryHeader(header, crc32, output);
    }
    void text(std::string_view bytes);
    // Ends the session; the rest of the bytes being read are looked at as its trailer.
    void finish(bool completed, Trailer::Kind kind, int letters = 0) {
        events.emplace_back(TransferFinished{completed});
        finished = true;
        trailer.expect(kind, letters);
        reader->stop();
    }
};

// One side of a session, fed by the engine with what the reader finds.
class Role {
public:
    virtual ~Role() = default;
    virtual void onHeader(const Header& header) = 0;
    virtual void onSubpacket(std::string_view data, SubpacketEnd end) = 0;
    virtual void onBadFrame() = 0;
    virtual void onText(std::string_view bytes) = 0;
    virtual void onTimeout() = 0;
};

}  // namespace vantle::zmodem
