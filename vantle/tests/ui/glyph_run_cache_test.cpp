/*
 * Checks how the glyph run cache bounds, orders and matches its entries. The tests store layouts
 * through put, which lays out the same text and style each time, so the key alone tells entries
 * apart; lookups then show what was kept. Each test gets a fresh cache from the fixture.
 */
#include "vantle/ui/glyph_run_cache.h"

#include "paint_support.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

GlyphKeyView keyOf(char32_t codePoint, std::u32string_view marks = {}, double scale = 1) {
    return {.cell = {0, 0, 0, makeContent(codePoint, 1)},
            .combiningMarks = marks,
            .scaleFactor = scale};
}

class GlyphRunCacheTest : public ::testing::Test {
protected:
    void put(const GlyphKeyView& key) {
        cache.performAndCacheLayout(QStringLiteral("x"), style, TextScaler{}, key);
    }

    const TerminalTextStyle style = paint_test::testStyle().toTextStyle(QColor(Qt::white));
    GlyphRunCache cache;
};

TEST_F(GlyphRunCacheTest, DropsTheLeastRecentlyUsedEntryPastItsBound) {
    // One more than fits: 10241 entries go in, and the first, code point 1, has to make room.
    const char32_t count = GlyphRunCache::kMaxEntries + 1;
    for (char32_t codePoint = 1; codePoint <= count; ++codePoint) {
        put(keyOf(codePoint));
    }
    EXPECT_EQ(cache.length(), 10240u);
    EXPECT_EQ(cache.getLayoutFromCache(keyOf(1)), nullptr);
    EXPECT_NE(cache.getLayoutFromCache(keyOf(2)), nullptr);
    EXPECT_NE(cache.getLayoutFromCache(keyOf(count)), nullptr);
}

TEST_F(GlyphRunCacheTest, AReadKeepsAnEntryFromEviction) {
    for (char32_t codePoint = 1; codePoint <= GlyphRunCache::kMaxEntries; ++codePoint) {
        put(keyOf(codePoint));
    }
    // The cache is exactly full, with 1 the oldest entry. This read makes 2 the oldest, so the
    // next put drops 2.
    ASSERT_NE(cache.getLayoutFromCache(keyOf(1)), nullptr);
    put(keyOf(GlyphRunCache::kMaxEntries + 1));
    EXPECT_NE(cache.getLayoutFromCache(keyOf(1)), nullptr);
    EXPECT_EQ(cache.getLayoutFromCache(keyOf(2)), nullptr);
    EXPECT_EQ(cache.length(), 10240u);
}

TEST_F(GlyphRunCacheTest, FindsOnlyTheExactKey) {
    put(keyOf(U'e'));
    put(keyOf(U'e', U"\u0301"));
    put(keyOf(U'e', {}, 2));
    EXPECT_EQ(cache.length(), 3u);

    // A separate string with equal content, so the match has to go by the marks themselves and not
    // by their address.
    const std::u32string marks = U"\u0301";
    EXPECT_NE(cache.getLayoutFromCache(keyOf(U'e', marks)), nullptr);
    EXPECT_EQ(cache.getLayoutFromCache(keyOf(U'e', U"\u0300")), nullptr);
    EXPECT_EQ(cache.getLayoutFromCache(keyOf(U'e', {}, 1.5)), nullptr);

    // These two cells hash alike; each must still find only itself.
    const GlyphKeyView space{.cell = {kColorRgb | 0x010E79, 0, 0, makeContent(U' ', 1)},
                             .combiningMarks = {}};
    const GlyphKeyView block{.cell = {kColorRgb | 0x0013BA, 0, 0, makeContent(U'\u2588', 1)},
                             .combiningMarks = {}};
    // Guards the premise: if the hash changed and these no longer collided, the lookup below would
    // pass without testing equality.
    ASSERT_EQ(space.cell.getHash(), block.cell.getHash());
    put(space);
    EXPECT_EQ(cache.getLayoutFromCache(block), nullptr);
}

TEST_F(GlyphRunCacheTest, ReplacesAnEntryCachedAgainAndEmptiesOnClear) {
    put(keyOf(U'a'));
    // The same key again must replace the entry, not add a second that counts towards the bound.
    put(keyOf(U'a'));
    EXPECT_EQ(cache.length(), 1u);
    cache.clear();
    EXPECT_EQ(cache.length(), 0u);
    EXPECT_EQ(cache.getLayoutFromCache(keyOf(U'a')), nullptr);
}

}  // namespace
}  // namespace vantle
