// Feeds arbitrary peer bytes, in pieces of arbitrary size, to a protocol engine that answers
// like an application (accepting every offer, sending a small file when asked), so that the
// reader and both sides' state machines meet every kind of damage.

#include "pieces.h"
#include "vantle/zmodem/engine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {

void answer(vantle::zmodem::Engine& engine, const vantle::zmodem::Event& event) {
    using namespace vantle::zmodem;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, FileOffered>) {
                engine.acceptFile(e.info.size.value_or(0) / 2);
            } else if constexpr (std::is_same_v<E, ReadyToSend>) {
                engine.offerFile({"f", 3000, {}, "100644", 1, 3000});
            } else if constexpr (std::is_same_v<E, FileAccepted>) {
                engine.sendFileData(std::string(3000 - e.offset % 3000, 'x'));
                engine.finishSending(e.offset + 3000 - e.offset % 3000);
            } else if constexpr (std::is_same_v<E, FileSkipped>) {
                engine.finishTransfer();
            }
        },
        event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantle::zmodem::Engine engine;
    vantle::zmodem::fuzzing::forEachPiece(data, size, [&](std::string_view chunk) {
        for (const auto& event : engine.receive(chunk)) {
            answer(engine, event);
        }
        engine.takeOutput();
        if (chunk.front() == '\x7f') {
            engine.onTimeout();
        }
    });
    return 0;
}
