/*
 * Wraps iconv so that the output grows as needed and a stop is reported as the input bytes
 * consumed plus a reason.
 */
#include "platform/codec/iconv_converter.h"

#include <cerrno>
#include <stdexcept>
#include <string>

namespace {

// Room for a chunk's worth of output per call; a larger output takes more rounds.
constexpr std::size_t kOutputStep = 4096;

// iconv_open reports failure with this value, not with null.
const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);

}  // namespace

IconvConverter::IconvConverter(const char* toCharset, const char* fromCharset)
    : _descriptor(iconv_open(toCharset, fromCharset)) {
    if (_descriptor == kInvalidDescriptor) {
        throw std::runtime_error(std::string("no character set conversion from ") + fromCharset +
                                 " to " + toCharset);
    }
}

IconvConverter::~IconvConverter() {
    iconv_close(_descriptor);
}

IconvConverter::Result IconvConverter::convert(const char* input, std::size_t size,
                                               QByteArray& output) {
    char* in = const_cast<char*>(input);
    std::size_t inLeft = size;
    while (true) {
        const qsizetype written = output.size();
        // Each round adds a full step of room and the resize after the call trims it: 10 bytes
        // written leave outLeft at 4086 and the array 10 longer.
        output.resize(written + qsizetype(kOutputStep));
        char* out = output.data() + written;
        std::size_t outLeft = kOutputStep;
        const std::size_t rc = iconv(_descriptor, &in, &inLeft, &out, &outLeft);
        // Saved at once, as the resize below may change errno.
        const int error = errno;
        output.resize(written + qsizetype(kOutputStep - outLeft));
        if (rc != std::size_t(-1)) {
            return {size - inLeft, Stop::End};
        }
        if (error == E2BIG) {
            // iconv has already moved in and inLeft past what it converted, so the next round
            // carries on from there.
            continue;
        }
        return {size - inLeft, error == EINVAL ? Stop::Incomplete : Stop::Invalid};
    }
}
