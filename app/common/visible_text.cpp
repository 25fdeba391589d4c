/*
 * Sorts code points into controls, bidirectional marks and the rest, then either writes the first
 * two out or drops them. Both functions share the same two tests, so what one shows as an escape
 * the other removes.
 */
#include "common/visible_text.h"

#include <QList>

bool isControlCharacter(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}

bool isBidiMark(char32_t codePoint) {
    return codePoint == 0x200e || codePoint == 0x200f || codePoint == 0x061c ||
           (codePoint >= 0x202a && codePoint <= 0x202e) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

QString visibleText(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        if (isControlCharacter(codePoint)) {
            // Two digits suffice, as the highest control is 0x9f; a line feed becomes "\x0a".
            shown += QStringLiteral("\\x%1").arg(uint(codePoint), 2, 16, QLatin1Char('0'));
        } else if (isBidiMark(codePoint)) {
            shown += QStringLiteral("<U+%1>").arg(
                QString::number(uint(codePoint), 16).toUpper().rightJustified(4, '0'));
        } else {
            shown += QString::fromUcs4(&codePoint, 1);
        }
    }
    return shown;
}

QString withoutControls(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        // Nothing takes the place of a dropped character, so "a", line feed, "b" becomes "ab".
        if (!isControlCharacter(codePoint) && !isBidiMark(codePoint)) {
            kept += QString::fromUcs4(&codePoint, 1);
        }
    }
    return kept;
}
