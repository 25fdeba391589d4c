#include "core/term/forward/forward_port.h"

#include <algorithm>

namespace {

constexpr int kLargestPort = 65535;

}  // namespace

std::optional<quint16> forwardPort(const QString& text) {
    // At most five digits, so that "000000000001" or a huge number cannot pass.
    const bool digits =
        !text.isEmpty() && text.size() <= 5 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits) {
        return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > kLargestPort) {
        return std::nullopt;
    }
    return quint16(port);
}
