/*
 * Turns an offered path into a bare local name, stripping controls before the dot tests, since one
 * ahead of a dot would hide it.
 */
#include "core/term/zmodem/stored_file_name.h"

#include "common/visible_text.h"

std::optional<QString> storedFileName(const QString& offered) {
    QString name = withoutControls(QStringView(offered).mid(offered.lastIndexOf(u'/') + 1));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) {
        return std::nullopt;
    }
    if (name.startsWith(u'.')) {
        name[0] = u'_';
    }
    return name;
}
