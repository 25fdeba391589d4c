/*
 * Quotes text for a POSIX shell: it's becomes 'it'\''s'.
 */
#include "core/common/util/shell_quote.h"

QString singleQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
