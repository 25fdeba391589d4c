/*
 * Converts between ZmodemFileInfo and the subpacket that announces a file: the name, a NUL, then
 * space-separated fields known by their position, then another NUL. The decoder tolerates missing
 * or malformed fields by leaving them unset. A separate helper reduces an offered path to its last
 * component.
 */
#include "vantle/zmodem/file_info.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vantle::zmodem {
namespace {

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const size_t stop = std::min(text.find(' ', start), text.size());
        result.push_back(text.substr(start, stop - start));
        at = stop;
    }
    return result;
}

// The whole word must parse: "12x", an empty word or a value too large for Number gives nullopt,
// not a partial result.
template <typename Number>
std::optional<Number> number(std::string_view word, int base) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

bool isOctal(std::string_view word) {
    return !word.empty() && word.find_first_not_of("01234567") == std::string_view::npos;
}

// The longest value, the smallest int64_t, takes a sign and 22 octal digits, so 24 characters
// suffice and the error needs no check.
void appendOctal(int64_t value, std::string& out) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 8);
    out.append(buffer, end);
}

}  // namespace

std::string encodeFileInfo(const ZmodemFileInfo& info) {
    std::string out = info.fileName;
    out.push_back('\0');
    // Fields count by position, so without a size none can follow and just the two NULs are
    // written. Size 1024, time 8, mode "100644", one file and 1024 bytes left give "1024 10 100644
    // 0 1 1024". Other unset values become 0, which decodes as 0, not as unset.
    if (info.size) {
        out += std::to_string(*info.size);
        out.push_back(' ');
        appendOctal(info.modificationTime.value_or(0), out);
        out.push_back(' ');
        out += isOctal(info.mode) ? info.mode : "0";
        out += " 0 ";
        out += std::to_string(info.filesRemaining.value_or(0));
        out.push_back(' ');
        out += std::to_string(info.bytesRemaining.value_or(0));
    }
    out.push_back('\0');
    return out;
}

ZmodemFileInfo decodeFileInfo(std::string_view subpacket) {
    ZmodemFileInfo info;
    const size_t nameEnd = std::min(subpacket.find('\0'), subpacket.size());
    info.fileName = std::string(subpacket.substr(0, nameEnd));
    // Without a NUL the whole subpacket is the name; the clamp then leaves this part empty instead
    // of starting past the end.
    std::string_view rest = subpacket.substr(std::min(nameEnd + 1, subpacket.size()));
    rest = rest.substr(0, std::min(rest.find('\0'), rest.size()));
    const auto fields = words(rest);
    const auto field = [&](size_t index) {
        return index < fields.size() ? fields[index] : std::string_view();
    };
    info.size = number<uint64_t>(field(0), 10);
    info.modificationTime = number<int64_t>(field(1), 8);
    if (isOctal(field(2))) {
        info.mode = std::string(field(2));
    }
    // Field 3 is skipped; the encoder writes a constant 0 there.
    info.filesRemaining = number<uint32_t>(field(4), 10);
    info.bytesRemaining = number<uint64_t>(field(5), 10);
    return info;
}

std::optional<std::string> plainFileName(std::string_view offered) {
    const size_t slash = offered.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? offered : offered.substr(slash + 1);
    // "dir/a.txt" yields "a.txt", while "dir/" and "dir/.." have no usable last part and yield
    // nullopt.
    if (last.empty() || last == "." || last == "..") {
        return std::nullopt;
    }
    return std::string(last);
}

}  // namespace vantle::zmodem
