/*
 * Gives backend tests a folder of box files and the steps a box takes on them, without a database.
 * A test can write raw bytes, open them with `open`, and then pass the resulting `OpenedBox` to
 * `append`, which changes its keystore and its file together. One registry, filled by the
 * constructor, serves both decoding and encoding.
 */
#include "support/backend_fixture.h"

#include "adapters/built_in_adapters.h"
#include "vesk/binary/binary_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vesk::test {

BackendFixture::BackendFixture() : folder((std::filesystem::current_path() / "boxes").string()) {
    registerBuiltInAdapters(registry);
    std::filesystem::create_directories(folder);
}

void BackendFixture::writeFile(const std::string& fileName,
                               const std::vector<uint8_t>& content) const {
    std::ofstream out(path(fileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
}

std::vector<uint8_t> BackendFixture::readFile(const std::string& fileName) const {
    std::ifstream in(path(fileName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool BackendFixture::exists(const std::string& fileName) const {
    return std::filesystem::exists(path(fileName));
}

std::vector<std::string> BackendFixture::damagedCopies() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".vesk.damaged-") != std::string::npos) {
            names.push_back(name);
        }
    }
    // Directory iteration has no defined order, so the names are sorted to make results
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

OpenedBox BackendFixture::open(const std::string& name) const {
    OpenedBox box;
    ::testing::internal::CaptureStdout();
    try {
        BackendManager manager;
        box.backend = manager.open(name, folder);
        // Initialising fills the box's keystore from the file and reports what recovery, if any,
        // was done.
        box.recovery = box.backend->initialize(registry, *box.keystore);
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        // The capture has to end on this path too, because GoogleTest allows only one at a time
        // and the next `open` would abort.
        throw;
    }
    box.printed = ::testing::internal::GetCapturedStdout();
    return box;
}

void BackendFixture::append(OpenedBox& box, const std::vector<FramePtr>& frames) const {
    BinaryWriter writer(registry);
    for (const FramePtr& frame : frames) {
        // Each frame takes its encoded length before the keystore and the backend see it.
        frame->length = writer.writeFrame(*frame);
    }
    // The keystore enters the frames first, and the transaction is committed only once the write
    // has returned without throwing.
    box.keystore->beginTransaction(frames);
    box.backend->writeFrames(writer.toBytes(), frames);
    box.keystore->commitTransaction();
}

std::string BackendFixture::entries(const Keystore& keystore) {
    std::string text;
    for (const FramePtr& frame : keystore.frames()) {
        if (!text.empty()) {
            text += " ";
        }
        text += frame->key.toString();
        text += "=";
        text += toString(frame->value);
    }
    return text;
}

}  // namespace vesk::test
