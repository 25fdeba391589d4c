/*
 * Rewrites text unit by unit, so that characters which would alter its display appear as readable
 * marks. A table of ranges decides what is replaced, and a short name is preferred to the code.
 */
#include "common/visible_controls.h"

namespace {

struct Range {
    char16_t first;
    char16_t last;
};

// Both ends are inclusive. No range touches the surrogates, so a pair passes through unit by unit
// and stays whole.
constexpr Range kHiddenRanges[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C},
    {0x200E, 0x200F}, {0x2028, 0x202E}, {0x2066, 0x2069},
};

// The controls that have a short name of their own.
QString shortNameOf(QChar c) {
    switch (c.unicode()) {
        case u'\t':
            return QStringLiteral("\\t");
        case u'\n':
            return QStringLiteral("\\n");
        case u'\r':
            return QStringLiteral("\\r");
        // An empty name tells visibleControls to write the code instead: U+001B gives "1b", then
        // "1B", padded to "<U+001B>".
        default:
            return {};
    }
}

}  // namespace

bool isHiddenControl(QChar c) {
    for (const Range& range : kHiddenRanges) {
        if (c.unicode() >= range.first && c.unicode() <= range.last) {
            return true;
        }
    }
    return false;
}

QString visibleControls(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (!isHiddenControl(c)) {
            shown.append(c);
            continue;
        }
        const QString name = shortNameOf(c);
        shown.append(name.isEmpty()
                         ? QStringLiteral("<U+%1>").arg(
                               QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0'))
                         : name);
    }
    return shown;
}
