/*
 * Formats date-times for display; validity is tested first because Qt would return empty text
 * without any message.
 */
#include "core/common/util/date_util.h"

#include "common/console.h"

QString getCurrentTimeStr() {
    return formatDate(QDateTime::currentDateTime());
}

QString formatDate(const QDateTime& dateTime, const QString& format) {
    if (!dateTime.isValid()) {
        printLine(QStringLiteral("日期格式化出错: ") + QStringLiteral("invalid date-time"));
        return {};
    }
    return dateTime.toString(format);
}
