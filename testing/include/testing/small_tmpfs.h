#pragma once
// A tmpfs of a few kilobytes mounted for one test, so that a disk really fills up or a folder
// really refuses writes (also to root). The mount lives in a private mount namespace of the
// test process's main thread where that is allowed.

#include <cstdint>
#include <string>

namespace testing_support {

class SmallTmpfs {
public:
    SmallTmpfs(const std::string& folder, int64_t sizeBytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return _mounted; }
    // Why the mount was refused.
    const std::string& refusal() const { return _refusal; }

    // Fills every free byte with a file of that name; returns the bytes written.
    int64_t fill(const std::string& fileName) const;
    // From now on nothing in it can be written; false when the remount was refused.
    bool makeReadOnly() const;

private:
    std::string _folder;
    bool _mounted = false;
    std::string _refusal;
};

}  // namespace testing_support
