/*
 * Holds the database that box tests run against, reads back the files it writes, and turns thrown
 * errors into comparable text.
 */
#include "support/database_fixture.h"

#include "support/hex.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace vesk::test {

DatabaseFixture::DatabaseFixture() : folder((std::filesystem::current_path() / "boxes").string()) {
    restart();
}

void DatabaseFixture::restart() {
    // The old database is destroyed before the new one is made, so two never work on the folder at
    // once.
    database.reset();
    database = std::make_unique<VeskImpl>();
    database->init(folder);
    // Adapters belong to a database, so each new one needs the registration again.
    database->registerAdapter(std::make_shared<NoteRecordAdapter>());
}

std::vector<uint8_t> DatabaseFixture::fileBytes(const std::string& fileName) const {
    std::ifstream in(path(fileName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string DatabaseFixture::fileHex(const std::string& fileName) const {
    return hex(fileBytes(fileName));
}

bool DatabaseFixture::exists(const std::string& fileName) const {
    return std::filesystem::exists(path(fileName));
}

std::string veskErrorOf(const std::function<void()>& action) {
    try {
        // Only `VeskError` is caught; another exception passes through and fails the test.
        action();
    } catch (const VeskError& error) {
        return error.message();
    }
    return "no error";
}

}  // namespace vesk::test
