/*
 * Mounts a size-limited tmpfs over a folder and detaches it when the object goes. A refused mount
 * does not throw: the constructor keeps the reason and leaves mounted() false. fill() does not
 * look at that flag, so callers check mounted() first.
 */
#include "testing/small_tmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace testing_support {
namespace {

// A mount made in a mount namespace of our own disappears with the process, even when the
// test dies before it unmounts.
void enterPrivateMountNamespace() {
    // The static runs this once per process, so later mounts share the namespace. Marking the
    // whole tree private keeps them from propagating back to the parent namespace.
    static const bool entered = unshare(CLONE_NEWNS) == 0 &&
                                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)entered;
}

}  // namespace

SmallTmpfs::SmallTmpfs(const std::string& folder, int64_t sizeBytes) : _folder(folder) {
    std::filesystem::create_directories(folder);
    enterPrivateMountNamespace();
    const std::string options = "size=" + std::to_string(sizeBytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        _refusal = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
        return;
    }
    _mounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    if (_mounted) {
        // A lazy detach succeeds even while files in the folder are still open.
        umount2(_folder.c_str(), MNT_DETACH);
    }
}

bool SmallTmpfs::makeReadOnly() const {
    return _mounted &&
           mount(nullptr, _folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

int64_t SmallTmpfs::fill(const std::string& fileName) const {
    const std::string path = _folder + "/" + fileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return 0;
    }
    const std::vector<char> chunk(512, 'f');
    int64_t written = 0;
    while (true) {
        const ssize_t count = ::write(fd, chunk.data(), chunk.size());
        // A full tmpfs makes write() return -1, which ends the loop; a short write before that
        // still counts its bytes.
        if (count <= 0) {
            break;
        }
        written += count;
    }
    ::close(fd);
    return written;
}

}  // namespace testing_support
