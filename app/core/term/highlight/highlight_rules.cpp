/*
 * Compiles highlight models into patterns with colour words and paints their matches into terminal
 * lines. The constructor keeps the usable models in list order. recolour then flattens a line into
 * _text, records in _columns which cell each UTF-16 unit came from, runs the rules over the text
 * and writes the colours back through that map. Both buffers are reused, so one object works on
 * one line at a time.
 */
#include "core/term/highlight/highlight_rules.h"

#include "common/error_route.h"
#include "core/common/util/color_util.h"

#include "vantle/buffer_line.h"
#include "vantle/cell.h"

namespace {

// The rule's colour as an opaque RGB foreground word; an alpha of eight digits is not used.
std::optional<uint32_t> foregroundWord(const QString& colorText) {
    const std::optional<QColor> color = parseColorText(colorText);
    if (!color) {
        return std::nullopt;
    }
    // Red 1E, green 90 and blue FF give 0xFF1E90FF.
    return 0xFF000000u | (color->rgb() & vantle::kColorValueMask);
}

void reportBadRule(const HighlightModel& model, const QString& why) {
    reportAsyncError(QStringLiteral("Highlight rule \"%1\" (%2, %3) is skipped: %4")
                         .arg(model.name, model.regex, model.color, why));
}

}  // namespace

HighlightRules::HighlightRules(const QList<std::shared_ptr<HighlightModel>>& models) {
    for (const std::shared_ptr<HighlightModel>& model : models) {
        QRegularExpression expression(model->regex);
        if (!expression.isValid()) {
            reportBadRule(*model, QStringLiteral("the pattern does not compile: %1 at offset %2")
                                      .arg(expression.errorString())
                                      .arg(expression.patternErrorOffset()));
            continue;
        }
        const std::optional<uint32_t> foreground = foregroundWord(model->color);
        if (!foreground) {
            reportBadRule(*model, QStringLiteral("the colour is not hexadecimal colour text"));
            continue;
        }
        expression.optimize();
        _rules.push_back({std::move(expression), *foreground, vantle::kColorDefault});
    }
}

bool HighlightRules::recolour(vantle::BufferLine& line) {
    const int length = line.length();
    // A cell holds one code point, at most two UTF-16 units.
    _text.resize(2 * static_cast<qsizetype>(length));
    _columns.resize(2 * static_cast<size_t>(length));
    QChar* text = _text.data();
    qsizetype units = 0;
    for (int column = 0; column < length; ++column) {
        const char32_t c = line.codePoint(column);
        // Empty cells, and a wide character cut off by the line's end, add no text, so columns and
        // text positions drift apart: "a", a wide character with 0 in its second cell, then "b"
        // give three units with _columns 0, 1, 3.
        if (c == 0 || column + line.width(column) > length) {
            continue;
        }
        if (QChar::requiresSurrogates(c)) {
            text[units] = QChar(QChar::highSurrogate(c));
            _columns[units++] = column;
            text[units] = QChar(QChar::lowSurrogate(c));
        } else {
            text[units] = QChar(static_cast<char16_t>(c));
        }
        _columns[units++] = column;
    }
    if (units == 0) {
        return false;
    }
    // Cuts off the unused tail, which could hold text of an earlier line and be matched.
    _text.resize(units);

    uint32_t* const cells = line.cells();
    bool changed = false;
    const auto paint = [&](int column, const Rule& rule) {
        uint32_t* cell = &cells[column * vantle::kCellWords];
        // Compared first, so that painting a cell in the colours it already has does not count as
        // a change.
        if (cell[vantle::kForegroundWord] != rule.foreground ||
            cell[vantle::kBackgroundWord] != rule.background) {
            cell[vantle::kForegroundWord] = rule.foreground;
            cell[vantle::kBackgroundWord] = rule.background;
            changed = true;
        }
    };
    for (const Rule& rule : _rules) {
        for (auto matches = rule.expression.globalMatch(_text); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            int painted = -1;
            // An empty match, which a pattern such as "x*" can give, has equal start and end and
            // paints nothing.
            for (qsizetype unit = match.capturedStart(); unit < match.capturedEnd(); ++unit) {
                const int column = _columns[unit];
                if (column == painted) {
                    continue;  // the second unit of a surrogate pair
                }
                painted = column;
                paint(column, rule);
                // A second cell holding 0 added no unit to the text, so it gets its colour from
                // the first one here.
                if (line.width(column) == 2 && column + 1 < length) {
                    paint(column + 1, rule);
                }
            }
        }
    }
    return changed;
}
