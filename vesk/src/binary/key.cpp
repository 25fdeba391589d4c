/*
 * Renders keys as text and orders them, integers before strings.
 */
#include "vesk/binary/key.h"

#include "util/utf8.h"

namespace vesk {

std::string Key::toString() const {
    return isInt() ? std::to_string(intValue()) : stringValue();
}

int defaultKeyComparator(const Key& a, const Key& b) {
    if (a.isInt() != b.isInt()) {
        return a.isInt() ? -1 : 1;
    }
    if (a.isInt()) {
        // Compares instead of subtracting, since a difference could overflow int64_t or lose bits
        // as an int.
        return a.intValue() < b.intValue() ? -1 : (a.intValue() > b.intValue() ? 1 : 0);
    }
    return compareUtf16(a.stringValue(), b.stringValue());
}

}  // namespace vesk
