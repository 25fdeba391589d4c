/*
 * Runs the same host output through our terminal and the reference emulator and keeps a
 * description of the first point where their screens part. The decoded text is cut into tokens;
 * each goes unchanged to our terminal, and to the reference as UTF-8 bytes that the rules may
 * replace or follow with more. Screens are compared only between tokens, once the rules have had
 * their turn. Both terminals and the firing counts carry over from one feed to the next.
 */
#include "support/differential_replay.h"

#include "vantle/utf8.h"

#include <algorithm>

namespace vantle::test_support {
namespace {

std::string rowText(const std::vector<CellView>& row) {
    std::u32string text;
    for (const CellView& cell : row) {
        text.push_back(cell.character == 0                    ? U'.'
                       : cell.character == kRightHalf         ? U'>'
                       : cell.character == kOrphanedRightHalf ? U'?'
                                                              : cell.character);
    }
    return toUtf8(text);
}

std::string printable(std::u32string_view text) {
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U'\033') {
            out += U"\\e";
        } else if (c < 0x20) {
            // Caret notation: a carriage return, 0x0D, plus 0x40 is 0x4D and comes out as ^M.
            out += U"^";
            out.push_back(c + 0x40);
        } else {
            out.push_back(c);
        }
    }
    return toUtf8(out);
}

}  // namespace

std::vector<const Deviation*> allDeviations() {
    std::vector<const Deviation*> rules;
    // Rules run in this order, declared deviations before quirks. The pointers lead into the two
    // lists, which must outlive any replay using them.
    for (const auto* list : {&declaredDeviations(), &referenceQuirks()}) {
        for (const Deviation& deviation : *list) {
            rules.push_back(&deviation);
        }
    }
    return rules;
}

DifferentialReplay::DifferentialReplay(int cols, int rows, std::vector<const Deviation*> rules,
                                       int checkEvery)
    : _reference(cols, rows), _rules(std::move(rules)), _checkEvery(checkEvery) {
    _ours.resize(cols, rows, 0, 0);
}

void DifferentialReplay::feed(std::string_view bytes) {
    std::u32string text;
    // The decoder lasts for one call, so a feed has to end on a whole character and a whole
    // sequence to be read as one stream with the next.
    Utf8Decoder decoder;
    decoder.decode(bytes, text);
    decoder.flush(text);
    const std::vector<HostToken> tokens = tokenize(text);
    size_t recentStart = 0;
    for (const HostToken& token : tokens) {
        feedToken(token);
        _sinceCheck += static_cast<int>(token.text.size());
        const size_t end = static_cast<size_t>(token.text.data() + token.text.size() - text.data());
        // Tokens are never split, so the count can pass the limit: at 250 of 256, a token of 10
        // code points brings the check at 260.
        if (_sinceCheck >= _checkEvery) {
            check(std::u32string_view(text).substr(recentStart, end - recentStart));
            recentStart = end;
        }
    }
    check(std::u32string_view(text).substr(recentStart));
}

void DifferentialReplay::feedToken(const HostToken& token) {
    const TerminalSnapshot before = TerminalSnapshot::of(_ours);
    _ours.write(token.text);
    std::string bytes = toUtf8(token.text);
    for (const Deviation* rule : _rules) {
        if (rule->rewrite == nullptr) {
            continue;
        }
        if (auto replacement = rule->rewrite({token, before, _ours, _reference}, bytes)) {
            bytes = std::move(*replacement);
            ++_fired[rule->name];
        }
    }
    _reference.write(bytes);
    // Each correction is written at once, so a later rule already sees its effect on the
    // reference.
    for (const Deviation* rule : _rules) {
        if (rule->correct == nullptr) {
            continue;
        }
        if (auto correction = rule->correct({token, before, _ours, _reference})) {
            _reference.write(*correction);
            ++_fired[rule->name];
        }
    }
}

void DifferentialReplay::check(std::u32string_view recent) {
    _sinceCheck = 0;
    // After a first difference the screens may simply stay apart, so later comparisons are
    // skipped; the stored text doubles as the flag.
    if (!_firstMismatch.empty()) {
        return;
    }
    const std::string difference = this->difference();
    if (!difference.empty()) {
        // Quotes at most the last 400 code points: out of 1000 it starts at 600, out of 250 at 0.
        _firstMismatch =
            difference + "after the host output ending in: " +
            printable(recent.substr(recent.size() - std::min<size_t>(recent.size(), 400)));
    }
}

std::string DifferentialReplay::difference() const {
    const int rows = _ours.viewHeight();
    const int cols = _ours.viewWidth();
    for (int row = 0; row < rows; ++row) {
        std::vector<CellView> ours;
        std::vector<CellView> reference;
        for (int column = 0; column < cols; ++column) {
            ours.push_back(cellView(_ours, row, column));
            reference.push_back(_reference.cell(row, column));
        }
        // Both rows hold exactly cols cells, which this form of mismatch relies on, as it gets no
        // end for the second.
        const auto apart = std::mismatch(ours.begin(), ours.end(), reference.begin(), sameShown);
        if (apart.first != ours.end()) {
            const int column = static_cast<int>(apart.first - ours.begin());
            return "row " + std::to_string(row) + " column " + std::to_string(column) + ": ours " +
                   describe(*apart.first) + ", reference " + describe(*apart.second) +
                   "\n  ours      |" + rowText(ours) + "|\n  reference |" + rowText(reference) +
                   "|\n";
        }
    }
    const Buffer& buffer = _ours.buffer();
    if (buffer.cursorY() != _reference.cursorRow() ||
        buffer.cursorX() != _reference.cursorColumn()) {
        return "cursor: ours " + std::to_string(buffer.cursorY()) + "," +
               std::to_string(buffer.cursorX()) + ", reference " +
               std::to_string(_reference.cursorRow()) + "," +
               std::to_string(_reference.cursorColumn()) + "\n";
    }
    if (_ours.cursorVisibleMode() != _reference.cursorVisible()) {
        return "cursor visibility differs\n";
    }
    if (_ours.isUsingAltBuffer() != _reference.altScreen()) {
        return "the shown buffer differs\n";
    }
    return "";
}

}  // namespace vantle::test_support
