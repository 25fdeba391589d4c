#pragma once
// The file information that a ZFILE header carries in its subpacket:
//   name NUL length [mtime [mode [serial [files-remaining [bytes-remaining]]]]] NUL
// with the length and the two counts in decimal and the time, mode and serial in octal,
// separated by blanks. Every field after the name may be missing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantle {

struct ZmodemFileInfo {
    std::string fileName;
    std::optional<uint64_t> size;
    std::optional<int64_t> modificationTime;  // seconds since 1970
    std::string mode;                         // octal text, such as "100644"; empty if unknown
    std::optional<uint32_t> filesRemaining;
    std::optional<uint64_t> bytesRemaining;

    bool operator==(const ZmodemFileInfo&) const = default;
};

namespace zmodem {

std::string encodeFileInfo(const ZmodemFileInfo& info);
// Fields that cannot be read are left unknown; the name is taken as sent.
ZmodemFileInfo decodeFileInfo(std::string_view subpacket);

// The part of an offered name that may be used as a file name here: its last "/" component.
// Nothing when that is empty, "." or "..".
std::optional<std::string> plainFileName(std::string_view offered);

}  // namespace zmodem
}  // namespace vantle
