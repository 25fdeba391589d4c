#include "backend/frame_io_helper.h"

#include "crypto/prefix_checksums.h"
#include "vesk/binary/binary_reader.h"

#include <optional>
#include <unordered_map>

namespace vesk {
namespace {

constexpr size_t kFrameLengthSize = 4;
constexpr size_t kFrameChecksumSize = 4;
constexpr uint32_t kShortestFrame = 8;

// Where the frames of a damaged file may start again.
class FrameSearch {
public:
    FrameSearch(std::span<const uint8_t> bytes, size_t damagedAt)
        : _bytes(bytes), _checksums(bytes, damagedAt), _lookedAtUpTo(damagedAt) {}

    size_t checksummedBytes() const { return _checksums.coveredBytes(); }

    // The next offset after `damagedAt` at which a frame with a matching checksum starts,
    // or the end of the file. The damaged frame's own end comes first, unless a frame that
    // starts inside it ends there too: then its length field is what was damaged, and
    // the frames inside it are the box's own.
    size_t nextFrame(size_t damagedAt) {
        if (const std::optional<size_t> end = fittingEnd(_bytes, damagedAt)) {
            const bool frameAtEnd = *end == _bytes.size() || holdsFrame(*end);
            if (frameAtEnd && !frameInsideEndsAt(damagedAt, *end)) {
                return *end;
            }
        }
        for (size_t at = damagedAt + 1; at < _bytes.size(); ++at) {
            if (holdsFrame(at)) {
                return at;
            }
        }
        return _bytes.size();
    }

    bool holdsFrame(size_t at) const {
        const std::optional<size_t> end = fittingEnd(_bytes, at);
        if (!end) {
            return false;
        }
        const size_t checksumAt = *end - kFrameChecksumSize;
        return uint32At(_bytes, checksumAt) == _checksums.of(at, checksumAt - at);
    }

    static uint32_t uint32At(std::span<const uint8_t> bytes, size_t at) {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) |
               (static_cast<uint32_t>(bytes[at + 3]) << 24);
    }

    // The end of the frame that starts at `at`, when its length field is plausible and the
    // file holds that many bytes.
    static std::optional<size_t> fittingEnd(std::span<const uint8_t> bytes, size_t at) {
        const size_t left = bytes.size() - at;
        if (left < kFrameLengthSize) {
            return std::nullopt;
        }
        const uint32_t length = uint32At(bytes, at);
        if (length < kShortestFrame || length > left) {
            return std::nullopt;
        }
        return at + length;
    }

    // What an append cut short leaves: fewer bytes than a length field, or a length field
    // that asks for more bytes than are left.
    static bool looksTorn(std::span<const uint8_t> bytes, size_t at) {
        const size_t left = bytes.size() - at;
        if (left < kFrameLengthSize) {
            return true;
        }
        const uint32_t length = uint32At(bytes, at);
        return length >= kShortestFrame && length > left;
    }

private:
    // Whether a frame that starts after `start` ends exactly at `end`. Each offset is looked
    // at once, however many damaged frames ask, so the work stays linear in the file's size.
    bool frameInsideEndsAt(size_t start, size_t end) {
        for (; _lookedAtUpTo < end; ++_lookedAtUpTo) {
            if (holdsFrame(_lookedAtUpTo)) {
                _lastStartEndingAt[*fittingEnd(_bytes, _lookedAtUpTo)] = _lookedAtUpTo;
            }
        }
        const auto found = _lastStartEndingAt.find(end);
        return found != _lastStartEndingAt.end() && found->second > start;
    }

    std::span<const uint8_t> _bytes;
    PrefixChecksums _checksums;
    size_t _lookedAtUpTo;
    // For each offset at which a frame found so far ends, the last start of such a frame.
    std::unordered_map<size_t, size_t> _lastStartEndingAt;
};

}  // namespace

size_t FrameScan::keptBytes() const {
    size_t total = 0;
    for (const Range& range : kept) {
        total += range.end - range.start;
    }
    return total;
}

bool FrameScan::onlyTornTail() const {
    return damage.size() == 1 && damage.front().end == fileSize && damage.front().torn;
}

FrameScan FrameIoHelper::framesFromBytes(std::span<const uint8_t> bytes, Keystore& keystore,
                                         const TypeRegistryImpl& registry, VeskImpl* database) {
    FrameScan scan;
    scan.fileSize = bytes.size();
    BinaryReader reader(bytes, registry, database);
    std::optional<FrameSearch> search;
    size_t keptBytes = 0;
    while (reader.availableBytes() > 0) {
        const size_t start = reader.usedBytes();
        // Before any damage a frame is checksummed as it is read; after it, only a frame
        // whose checksum the search found to match is read (and checksummed once more).
        FramePtr frame;
        if (!search || search->holdsFrame(start)) {
            if (const std::optional<size_t> end = FrameSearch::fittingEnd(bytes, start)) {
                scan.checksummedBytes += *end - start - kFrameChecksumSize;
            }
            frame = reader.readFrame(static_cast<int64_t>(keptBytes));
        }
        if (!frame) {
            if (!search) {
                search.emplace(bytes, start);
                scan.checksummedBytes += search->checksummedBytes();
            }
            const size_t next = search->nextFrame(start);
            scan.damage.push_back({start, next, FrameSearch::looksTorn(bytes, start)});
            reader.skip(next - start);
            continue;
        }
        const size_t end = reader.usedBytes();
        if (!scan.kept.empty() && scan.kept.back().end == start) {
            scan.kept.back().end = end;
        } else {
            scan.kept.push_back({start, end});
        }
        keptBytes += end - start;
        keystore.insert(std::move(frame));
    }
    return scan;
}

}  // namespace vesk
