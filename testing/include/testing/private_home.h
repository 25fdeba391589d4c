#pragma once
// Every test runs in a fresh folder of its own: HOME, the current directory and the
// runtime folder point into it, so data folders, logs and settings never leak between
// tests or into the work tree.

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

class PrivateHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;

private:
    std::filesystem::path _root;
    std::filesystem::path _previousDirectory;
};

// The test's private folder (its HOME is root()/home, its current directory root()/work).
std::filesystem::path testRoot();

// Registers the listener and exports the peers' environments; called by both test mains.
void installTestEnvironment(int& argc, char** argv);

}  // namespace testing_support
