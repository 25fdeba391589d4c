#pragma once
// The glyph cache: laid-out glyphs by their exact appearance, least recently used first
// out.
//
// A key holds everything a glyph's pixels depend on besides the painter's settings: the
// cell's four words (colours, flags, code point and width), the combining marks riding on
// the cell and the text scale. Entries are found by comparing whole keys; the hash only
// picks the bucket, so two cells that hash alike can never share a glyph. The painter
// empties the cache whenever its theme, text style or fonts change, which the key does
// not hold.
//
// At most kMaxEntries entries are kept; inserting one more drops the least recently used.
// Looking a key up never allocates.

#include "vantle/cell.h"
#include "vantle/ui/terminal_paragraph.h"
#include "vantle/ui/terminal_style.h"
#include "vantle/ui/text_scaler.h"

#include <QString>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantle {

// A key as it is looked up: the marks are a view of the line's own.
struct GlyphKeyView {
    CellData cell;
    std::u32string_view combiningMarks;
    double scaleFactor = 1;
};

struct GlyphKey {
    CellData cell;
    std::u32string combiningMarks;
    double scaleFactor = 1;

    GlyphKey(const GlyphKeyView& view)
        : cell(view.cell), combiningMarks(view.combiningMarks), scaleFactor(view.scaleFactor) {}
    GlyphKeyView view() const { return {cell, combiningMarks, scaleFactor}; }
};

class GlyphRunCache {
public:
    static constexpr size_t kMaxEntries = 10240;

    // The cached glyph or none; a hit makes it the most recently used.
    const TerminalParagraph* getLayoutFromCache(const GlyphKeyView& key);
    // Lays the text out, stores it under the key as the most recently used (replacing an
    // entry of an equal key) and returns it.
    const TerminalParagraph& performAndCacheLayout(const QString& text,
                                                   const TerminalTextStyle& style,
                                                   const TextScaler& scaler,
                                                   const GlyphKeyView& key);
    // Stores a paragraph laid out elsewhere, as performAndCacheLayout does.
    const TerminalParagraph& cache(const GlyphKeyView& key, TerminalParagraph paragraph);
    void clear();
    size_t length() const { return _entries.size(); }

private:
    struct Entry {
        GlyphKey key;
        TerminalParagraph paragraph;
    };
    using Entries = std::list<Entry>;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const GlyphKeyView& key) const;
        size_t operator()(const GlyphKey& key) const { return (*this)(key.view()); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static bool same(const GlyphKeyView& a, const GlyphKeyView& b);
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return same(viewOf(a), viewOf(b));
        }
        static GlyphKeyView viewOf(const GlyphKeyView& key) { return key; }
        static GlyphKeyView viewOf(const GlyphKey& key) { return key.view(); }
    };

    // Most recently used first.
    Entries _entries;
    std::unordered_map<GlyphKey, Entries::iterator, KeyHash, KeyEqual> _index;
};

}  // namespace vantle
