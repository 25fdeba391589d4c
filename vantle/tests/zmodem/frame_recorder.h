#pragma once
// Test helpers: what a frame reader finds, in a printable form, and single frames built by the
// writer (whose bytes are checked against lrzsz's in frame_test.cpp).

#include "vantle/zmodem/frame_reader.h"
#include "vantle/zmodem/frame_writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantle::zmodem::testing {

class FrameRecorder : public FrameReader::Handler {
public:
    void onHeader(const Header& header, HeaderForm form) override;
    void onSubpacket(std::string_view data, SubpacketEnd end) override;
    void onBadFrame() override { items.push_back("bad"); }
    void onText(std::string_view bytes) override;
    void onCancel() override { items.push_back("cancel"); }

    std::vector<std::string> items;
};

// Reads `bytes` whole, or in pieces of `piece` bytes.
std::vector<std::string> readFrames(std::string_view bytes, size_t piece = 0);

std::string hexHeader(const Header& header);
std::string binaryHeader(const Header& header, bool crc32);
std::string subpacket(std::string_view data, SubpacketEnd end, bool crc32);

}  // namespace vantle::zmodem::testing
