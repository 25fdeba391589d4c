// Feeds arbitrary host output, in pieces of arbitrary size, to a multiplexer whose application
// and session act at the moments the input chooses: offers accepted or skipped late, a reader
// that pauses, an upload source that lags, a session input that fills, keys typed and time
// passing. Whatever the host sends and whenever the answers come, nothing may crash or leak.

#include "pieces.h"
#include "support/memory_session.h"
#include "vantle/zmodem/zmodem_multiplexer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantle::ByteSubscription;
using vantle::ZmodemFileInfo;
using vantle::ZmodemMultiplexer;
using vantle::ZModemOffer;
using vantle::ZmodemOffer;
using vantle::testing::HandFedStream;
using vantle::testing::ManualTimer;
using vantle::testing::MemorySink;

struct Run {
    Run() {
        mux.onTerminalText = [](const std::u32string&) {};
        mux.onFileOffered = [this](std::shared_ptr<ZModemOffer> offer) {
            offers.push_back(std::move(offer));
        };
        mux.onFileRequested = [this](ZmodemMultiplexer::FileRequestAnswer answer) {
            answer({std::make_shared<ZmodemOffer>(
                ZmodemFileInfo{"up", 5000, {}, "100644", 1, 5000},
                [this](uint64_t) {
                    sources.push_back(std::make_shared<HandFedStream>());
                    return sources.back();
                },
                [] {})});
        };
    }

    // What the application and the session do before the next piece arrives.
    void act(uint8_t choice) {
        switch (choice % 10) {
            case 0:
                timer.advance(ZmodemMultiplexer::kRetryInterval);
                break;
            case 1:
                timer.advance(ZmodemMultiplexer::kIdleTimeout);
                break;
            case 2:
                mux.terminalWrite(choice & 0x80 ? U"\x03" : U"\x18\x18\x18\x18\x18");
                break;
            case 3:
                input.full = !input.full;
                if (!input.full) {
                    input.drain();
                }
                break;
            case 4:
                if (!offers.empty()) {
                    readers.push_back(offers.back()->accept(choice >> 4)->listen({}));
                    offers.pop_back();
                }
                break;
            case 5:
                if (!offers.empty()) {
                    offers.back()->skip();
                    offers.pop_back();
                }
                break;
            case 6:
                for (const auto& reader : readers) {
                    choice & 0x80 ? reader->pause() : reader->resume();
                }
                break;
            case 7:
                if (!sources.empty()) {
                    sources.back()->push(std::string(1000, 'x'));
                    if (choice & 0x80) {
                        sources.back()->end(true);
                    }
                }
                break;
            default:
                break;
        }
        timer.advance({});
        output->deliver();
        input.take();
    }

    std::shared_ptr<HandFedStream> output = std::make_shared<HandFedStream>();
    MemorySink input;
    ManualTimer timer;
    ZmodemMultiplexer mux{input, *output, timer};
    std::vector<std::shared_ptr<ZModemOffer>> offers;
    std::vector<std::unique_ptr<ByteSubscription>> readers;
    std::vector<std::shared_ptr<HandFedStream>> sources;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run;
    vantle::zmodem::fuzzing::forEachPiece(data, size, [&](std::string_view chunk) {
        run.output->push(chunk);
        run.act(static_cast<uint8_t>(chunk.back()));
    });
    return 0;
}
