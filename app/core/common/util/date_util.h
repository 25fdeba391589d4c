#pragma once
// Dates as the screens show them. Patterns are Qt's date-time patterns; the screens use
// yyyy (year), MM (month), dd (day), HH (hour 00-23), mm (minute) and ss (second), each
// zero-padded.

#include <QDateTime>
#include <QString>

inline const QString kDefaultDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The local time now in the default pattern.
QString getCurrentTimeStr();

// The date-time in `format`; a date-time that cannot be formatted prints why and gives the
// empty text.
QString formatDate(const QDateTime& dateTime, const QString& format = kDefaultDateFormat);
