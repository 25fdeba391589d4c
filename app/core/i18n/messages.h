#pragma once
// The translation table of the window frame and the side menu, and the application's
// locale. A key is looked up in the table of the current locale (a table of the same
// language serves when the exact locale has none), then in the fallback locale's table,
// and is shown as itself when neither has it.

#include "core/common/observable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// One map per locale name ("en_US", "zh_CN") from key to text.
using Translations = QHash<QString, QHash<QString, QString>>;

class Messages {
public:
    static const Translations& keys();
};

inline const QString kFallbackLocale = QStringLiteral("zh_CN");
inline const QStringList kSupportedLocales = {QStringLiteral("zh_CN"), QStringLiteral("en_US")};

// The current locale's name; zh_CN from the start.
Observable<QString>& currentLocale();

QString translate(const QString& key, const QString& locale);
QString translate(const QString& key);  // in the current locale
// The same lookup in the tables of a piece with translations of its own.
QString translateIn(const Translations& tables, const QString& key, const QString& locale);

// Follows the operating system's locale: when the system reports a change of its locales,
// the application takes the system's locale. Installed once on the application object.
class SystemLocaleFollower : public QObject {
public:
    explicit SystemLocaleFollower(QObject* application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
