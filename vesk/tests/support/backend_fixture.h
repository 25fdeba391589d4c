#pragma once
// Box files on disk for the tests of the file backend: write raw bytes, open them the way a
// box does, append frames the way a write does.

#include "backend/backend_manager.h"
#include "box/keystore.h"
#include "vesk/registry/type_registry_impl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

struct OpenedBox {
    std::unique_ptr<FileStorageBackend> backend;
    std::unique_ptr<Keystore> keystore = std::make_unique<Keystore>();
    std::string printed;
    std::optional<BoxRecovery> recovery;
};

class BackendFixture : public ::testing::Test {
protected:
    BackendFixture();

    std::string path(const std::string& fileName) const { return folder + "/" + fileName; }
    void writeFile(const std::string& fileName, const std::vector<uint8_t>& content) const;
    std::vector<uint8_t> readFile(const std::string& fileName) const;
    bool exists(const std::string& fileName) const;
    // The names of the copies of damaged box files in the folder, in name order.
    std::vector<std::string> damagedCopies() const;

    // Opens and initialises the box, capturing what it prints.
    OpenedBox open(const std::string& name) const;
    // Encodes the frames as one block and appends them as one committed write.
    void append(OpenedBox& box, const std::vector<FramePtr>& frames) const;
    // "key=value" of every entry, in key order.
    static std::string entries(const Keystore& keystore);

    std::string folder;
    TypeRegistryImpl registry;
};

}  // namespace vesk::test
