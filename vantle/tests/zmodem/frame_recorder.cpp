/*
 * Turns what a FrameReader reports into strings that tests can compare, and builds single frames
 * as strings. readFrames feeds a reader whose handler is a recorder, then returns the items in the
 * order of the callbacks. Each frame helper uses a new FrameWriter, so no setting carries over
 * between calls.
 */
#include "frame_recorder.h"

namespace vantle::zmodem::testing {

void FrameRecorder::onHeader(const Header& header, HeaderForm form) {
    // A ZEOF header for position 5 in form A reads "header 11 A 5".
    items.push_back("header " + std::to_string(static_cast<int>(header.type)) + " " +
                    static_cast<char>(form) + " " + std::to_string(header.position()));
}

void FrameRecorder::onSubpacket(std::string_view data, SubpacketEnd end) {
    items.push_back("data " + std::string(data) + " " + static_cast<char>(end));
}

void FrameRecorder::onText(std::string_view bytes) {
    // Neighbouring runs of text are joined, so "a" followed by "b" gives "text ab" and the result
    // does not depend on how the input was cut.
    if (!items.empty() && items.back().starts_with("text ")) {
        items.back() += bytes;
    } else {
        items.push_back("text " + std::string(bytes));
    }
}

std::vector<std::string> readFrames(std::string_view bytes, size_t piece) {
    FrameRecorder recorder;
    FrameReader reader(recorder);
    if (piece == 0) {
        reader.feed(bytes);
    } else {
        for (size_t at = 0; at < bytes.size(); at += piece) {
            reader.feed(bytes.substr(at, piece));
        }
    }
    return recorder.items;
}

std::string hexHeader(const Header& header) {
    FrameWriter writer;
    std::string out;
    writer.hexHeader(header, out);
    return out;
}

std::string binaryHeader(const Header& header, bool crc32) {
    FrameWriter writer;
    std::string out;
    writer.binaryHeader(header, crc32, out);
    return out;
}

std::string subpacket(std::string_view data, SubpacketEnd end, bool crc32) {
    FrameWriter writer;
    std::string out;
    writer.subpacket(data, end, crc32, out);
    return out;
}

}  // namespace vantle::zmodem::testing
