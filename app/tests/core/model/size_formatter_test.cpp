// Byte counts as the status row shows its rates.

#include "core/model/supervisory_models/size_formatter.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of byte counts through formatSize and compares the whole text. The unit is chosen
// before rounding, so 1'048'575, which is 1023.999 KB, stays in KB and reads 1024.00 KB instead of
// moving up to MB.
TEST(SizeFormatter, EachUnitStartsAtItsPowerOf1024WithTwoDecimals) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1541, "1.50 KB"},  // 1.5049 rounds down
        {1542, "1.51 KB"},  // 1.5059 rounds up
        {1'048'575, "1024.00 KB"},
        {1'048'576, "1.00 MB"},
        {1'073'741'823, "1024.00 MB"},
        {1'073'741'824, "1.00 GB"},
        {5'368'709'120, "5.00 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(SizeFormatter::formatSize(bytes), QString::fromUtf8(text)) << bytes;
    }
}

}  // namespace
