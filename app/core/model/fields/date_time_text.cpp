/*
 * Converts date-times between epoch counts and ISO-8601 text. The calendar work is done by
 * QDateTime, which is exact only to the millisecond, so both directions carry the microseconds
 * separately and join them at the end. The UTC flag picks the zone in which a value is written,
 * and on parsing it is set by the presence of a zone designator. Text that fails a check ends in
 * notIso, which throws.
 */
#include "core/model/fields/date_time_text.h"

#include "core/common/json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

#include <chrono>

namespace {

constexpr int64_t kMicrosecondsPerMillisecond = 1000;
constexpr int64_t kMillisecondsPerMinute = 60'000;

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Four digits cover the years 0 to 9999; others get a sign and at least six digits, so 12345
// becomes "+012345" and -44 becomes "-000044".
QString yearText(int year) {
    if (year >= 0 && year <= 9999) {
        return padded(year, 4);
    }
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(year), 6);
}

[[noreturn]] void notIso(const QString& text) {
    throw JsonTypeError("\"" + text.toStdString() + "\" is not an ISO-8601 date-time");
}

}  // namespace

vesk::DateTime localNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return vesk::DateTime::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

QDateTime toQDateTime(const vesk::DateTime& dateTime) {
    const int64_t milliseconds = dateTime.millisecondsSinceEpoch();
    return dateTime.isUtc() ? QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc())
                            : QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime);
}

QString toIso8601(const vesk::DateTime& dateTime) {
    const int64_t milliseconds = dateTime.millisecondsSinceEpoch();
    // For 1714552200123456 microseconds this leaves 456, and a UTC value ends in ".123456Z".
    const int64_t microsecondsLeft =
        dateTime.microsecondsSinceEpoch() - milliseconds * kMicrosecondsPerMillisecond;
    const QDateTime time = toQDateTime(dateTime);
    const QDate date = time.date();
    const QTime clock = time.time();
    QString text = yearText(date.year()) + u'-' + padded(date.month(), 2) + u'-' +
                   padded(date.day(), 2) + u'T' + padded(clock.hour(), 2) + u':' +
                   padded(clock.minute(), 2) + u':' + padded(clock.second(), 2) + u'.' +
                   padded(clock.msec(), 3);
    if (microsecondsLeft != 0) {
        text += padded(int(microsecondsLeft), 3);
    }
    if (dateTime.isUtc()) {
        text += u'Z';
    }
    return text;
}

vesk::DateTime parseIso8601(const QString& text) {
    // In the basic form the year first takes six digits, then gives some back until month and day
    // fit: "20240501" splits into 2024, 05 and 01.
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        notIso(text);
    }
    // A group that took no part captures an empty text, which toInt turns into 0, so a date alone
    // means midnight.
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) {
        notIso(text);
    }
    // Digits past the sixth are below a microsecond and dropped.
    const QString fraction = match.captured(7).left(6).leftJustified(6, u'0');
    // A fraction of ".5" is padded to "500000", so it counts as half a second, not 5 microseconds.
    const int64_t microsecondsOfSecond = fraction.toLongLong();

    const bool hasZone = match.capturedLength(8) > 0;
    const QTime clock(hour, minute, second);
    int64_t milliseconds = 0;
    if (hasZone) {
        milliseconds = QDateTime(date, clock, QTimeZone::utc()).toMSecsSinceEpoch();
        if (match.capturedLength(9) > 0) {
            const int64_t offset = number(10) * 60 + number(11);
            // Local time minus its offset is UTC: 08:30+08:00 has offset 480 and becomes 00:30Z.
            milliseconds -= (match.captured(9) == u"-" ? -offset : offset) * kMillisecondsPerMinute;
        }
    } else {
        // Without a designator the system's time zone decides, so the same text can mean another
        // instant on another machine.
        const QDateTime local(date, clock, Qt::LocalTime);
        if (!local.isValid()) {
            notIso(text);
        }
        milliseconds = local.toMSecsSinceEpoch();
    }
    if (milliseconds > vesk::DateTime::kMaxMilliseconds ||
        milliseconds < -vesk::DateTime::kMaxMilliseconds) {
        notIso(text);
    }
    return vesk::DateTime::fromMicrosecondsSinceEpoch(
        milliseconds * kMicrosecondsPerMillisecond + microsecondsOfSecond, hasZone);
}
