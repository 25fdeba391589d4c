#pragma once
// A database of its own for each test, with its boxes in the test's private folder and the
// test record adapter registered; `restart` starts a new database over the same files.

#include "support/test_records.h"
#include "vesk/vesk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk::test {

class DatabaseFixture : public ::testing::Test {
protected:
    DatabaseFixture();

    void restart();
    std::string path(const std::string& fileName) const { return folder + "/" + fileName; }
    std::vector<uint8_t> fileBytes(const std::string& fileName) const;
    std::string fileHex(const std::string& fileName) const;
    bool exists(const std::string& fileName) const;

    std::string folder;
    std::unique_ptr<VeskImpl> database;
};

// The message of the `VeskError` that `action` throws, or "no error".
std::string veskErrorOf(const std::function<void()>& action);

}  // namespace vesk::test
