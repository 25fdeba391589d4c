#include "testing/private_home.h"

#include "testing/peer.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace testing_support {
namespace {

std::filesystem::path currentRoot;

}  // namespace

void PrivateHomeListener::OnTestStart(const ::testing::TestInfo&) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a private test folder");
    }
    _root = pattern;
    std::filesystem::create_directories(_root / "home");
    std::filesystem::create_directories(_root / "work");
    std::filesystem::create_directories(_root / "runtime");
    std::filesystem::permissions(_root / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", (_root / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (_root / "runtime").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR"}) {
        unsetenv(name);
    }
    _previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(_root / "work");
    currentRoot = _root;
}

void PrivateHomeListener::OnTestEnd(const ::testing::TestInfo&) {
    std::filesystem::current_path(_previousDirectory);
    if (std::getenv("KORVANE_KEEP_TEST_FOLDERS") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    currentRoot.clear();
}

std::filesystem::path testRoot() {
    return currentRoot;
}

void installTestEnvironment(int& argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests share one secret service and store under the same record ids: each process files
    // its secrets under a service name of its own (the programs it starts inherit it), so
    // that tests run side by side without overwriting or deleting each other's.
    setenv("KORVANE_SECRET_SERVICE", ("Korvane-test-" + std::to_string(getpid())).c_str(), 0);
    exportPeerEnvironments();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateHomeListener);
}

}  // namespace testing_support
