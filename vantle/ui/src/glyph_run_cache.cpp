/*
 * Keeps laid-out paragraphs under a key of cell, combining marks and scale factor, and drops the
 * least recently used one past a fixed size. A list holds the entries in order of use, newest
 * first, and a hash index leads from a key to its list node. The two must change together, or the
 * index would point at dead nodes.
 */
#include "vantle/ui/glyph_run_cache.h"

#include <functional>
#include <utility>

namespace vantle {
namespace {

size_t combineHash(size_t seed, size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15 + (seed << 6) + (seed >> 2));
}

}  // namespace

size_t GlyphRunCache::KeyHash::operator()(const GlyphKeyView& key) const {
    size_t hash = combineHash(key.cell.getHash(), std::hash<double>()(key.scaleFactor));
    // Equal keys have equal marks, so skipping empty ones still gives them equal hashes.
    if (!key.combiningMarks.empty()) {
        hash = combineHash(hash, std::hash<std::u32string_view>()(key.combiningMarks));
    }
    return hash;
}

bool GlyphRunCache::KeyEqual::same(const GlyphKeyView& a, const GlyphKeyView& b) {
    return a.cell == b.cell && a.scaleFactor == b.scaleFactor &&
           a.combiningMarks == b.combiningMarks;
}

const TerminalParagraph* GlyphRunCache::getLayoutFromCache(const GlyphKeyView& key) {
    const auto found = _index.find(key);
    if (found == _index.end()) {
        return nullptr;
    }
    // Splicing relinks the node without moving it, so the indexed iterator stays valid.
    _entries.splice(_entries.begin(), _entries, found->second);
    return &found->second->paragraph;
}

const TerminalParagraph& GlyphRunCache::performAndCacheLayout(const QString& text,
                                                              const TerminalTextStyle& style,
                                                              const TextScaler& scaler,
                                                              const GlyphKeyView& key) {
    return cache(key, TerminalParagraph::layout(text, style, scaler));
}

// The returned reference lasts until its entry is replaced, evicted or cleared.
const TerminalParagraph& GlyphRunCache::cache(const GlyphKeyView& key,
                                              TerminalParagraph paragraph) {
    if (const auto found = _index.find(key); found != _index.end()) {
        _entries.erase(found->second);
        _index.erase(found);
    }
    _entries.push_front({GlyphKey(key), std::move(paragraph)});
    _index.emplace(_entries.front().key, _entries.begin());
    if (_entries.size() > kMaxEntries) {
        // The index entry goes first, because the key used to find it lives in the node that
        // pop_back destroys.
        _index.erase(_entries.back().key);
        _entries.pop_back();
    }
    return _entries.front().paragraph;
}

void GlyphRunCache::clear() {
    _index.clear();
    _entries.clear();
}

}  // namespace vantle
