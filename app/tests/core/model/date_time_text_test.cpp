// Date-times as ISO-8601 text: the form written, the forms read, and a fixed local zone.

#include "core/model/fields/date_time_text.h"
#include "core/common/json.h"
#include "core/model/records/host_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Local time eight hours east of UTC, without daylight saving, for the length of a test.
class FixedZone : public ::testing::Test {
protected:
    // tzset() has to follow the change of TZ, because the C library's zone data is refreshed from
    // the variable there.
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may no longer hold the old value
        // once setenv has run.
        _previous = previous ? std::optional<std::string>(previous) : std::nullopt;
        // POSIX counts the offset westwards, so "CST-8" is UTC+8.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        if (_previous) {
            setenv("TZ", _previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, in which case TearDown removes the variable again.
    std::optional<std::string> _previous;
};

using vesk::DateTime;

// Three fraction digits are written when the microseconds end in 000, six otherwise, and Z only
// for a UTC value. One microsecond before the epoch borrows from the date and gives
// 1969-12-31T23:59:59.999999Z.
TEST_F(FixedZone, WrittenFormsOfLocalAndUtcValues) {
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::fromMillisecondsSinceEpoch(0), "1970-01-01T08:00:00.000"},
        {DateTime::fromMillisecondsSinceEpoch(0, true), "1970-01-01T00:00:00.000Z"},
        {DateTime::fromMicrosecondsSinceEpoch(1'714'552'200'123'456, true),
         "2024-05-01T08:30:00.123456Z"},
        {DateTime::fromMicrosecondsSinceEpoch(1'714'552'200'120'000), "2024-05-01T16:30:00.120"},
        {DateTime::fromMicrosecondsSinceEpoch(-1, true), "1969-12-31T23:59:59.999999Z"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.text);
        EXPECT_EQ(toIso8601(example.value), example.text);
    }
}

// Text without a zone is read as local time: the bare date 2024-05-01 is local midnight, eight
// hours before UTC midnight. A Z or a numeric offset gives a UTC value, so 16:30+08:00 and
// 06:30-0200 are both 08:30 UTC. A seventh fraction digit is cut off, not rounded.
TEST_F(FixedZone, ReadFormsGiveTheirInstant) {
    const struct {
        const char* text;
        int64_t microseconds;
        bool utc;
    } cases[] = {
        {"2024-05-01T08:30:00.123456Z", 1'714'552'200'123'456, true},
        {"2024-05-01T16:30:00.123", 1'714'552'200'123'000, false},
        {"2024-05-01 16:30", 1'714'552'200'000'000, false},
        {"20240501T163000", 1'714'552'200'000'000, false},
        {"2024-05-01", 1'714'492'800'000'000, false},
        {"2024-05-01T16:30:00+08:00", 1'714'552'200'000'000, true},
        {"2024-05-01T06:30:00-0200", 1'714'552'200'000'000, true},
        {"2024-05-01T08:30:00.1234567z", 1'714'552'200'123'456, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.text);
        const DateTime parsed = parseIso8601(QString::fromUtf8(example.text));
        EXPECT_EQ(parsed.microsecondsSinceEpoch(), example.microseconds);
        EXPECT_EQ(parsed.isUtc(), example.utc);
    }
    // Values out of range are refused and not carried over: 30 February does not become 1 March.
    for (const char* bad : {"", "yesterday", "2024-13-01", "2024-02-30", "2024-05-01T25:00",
                            "2024-05-01T08:61", "01.05.2024", "2024-05-01T08:30:00+"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseIso8601(QString::fromUtf8(bad)), JsonTypeError);
    }
}

TEST_F(FixedZone, ALocalClockValueSurvivesTheJsonForm) {
    HostModel host("h", "a", 22, "default", "u", std::nullopt, "n", std::nullopt,
                   LoginKind::Password, "utf-8");
    host.lastConnection = localNow();
    const OrderedJson json = host.toJson();
    const QString text = reqString(json, "lastConnection");
    // The text carries no offset, so it gives back the same instant only while the zone at reading
    // is the one at writing, which the fixture ensures.
    EXPECT_FALSE(text.endsWith(u'Z'));
    EXPECT_EQ(HostModel::fromJson(json)->lastConnection, host.lastConnection);
}

}  // namespace
