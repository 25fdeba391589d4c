/*
 * Texts are found by trying up to two tables in turn, that of the wanted locale and that of the
 * fallback, before the key itself is returned. The built-in tables are made once from kEntries,
 * while translateIn runs the same lookup over tables a caller brings. The current locale is one
 * shared observable: translate reads it at each call, and SystemLocaleFollower sets it when the
 * system's locale changes.
 */
#include "core/i18n/messages.h"

#include <QEvent>
#include <QLocale>
#include <QRegularExpression>

namespace {

struct Entry {
    const char* key;
    const char* enUS;
};

// Every zh_CN text is its own key.
constexpr Entry kEntries[] = {
    {"确定要退出Korvane吗?", "Are you sure you want to quit Korvane?"},
    {"确定", "Yes"},
    {"取消", "Cancel"},
    {"搜索", "Search"},
    {"主机列表", "Hosts"},
    {"快捷命令", "Code Snippets"},
    {"命令市场", "Code Store"},
    {"笔记", "Note"},
    {"主机", "Host"},
    {"搜索主机", "Search Host"},
    {"设置", "set up"},
};

Translations buildKeys() {
    QHash<QString, QString> enUS;
    QHash<QString, QString> zhCN;
    for (const Entry& entry : kEntries) {
        const QString key = QString::fromUtf8(entry.key);
        enUS.insert(key, QString::fromUtf8(entry.enUS));
        // The identity entries matter: without them a zh_CN lookup would find no table of its own.
        zhCN.insert(key, key);
    }
    return {{QStringLiteral("en_US"), enUS}, {QStringLiteral("zh_CN"), zhCN}};
}

// Both separators are accepted, so "en_GB" and "en-GB" give "en"; a name without a separator is
// returned whole.
QString languageOf(const QString& locale) {
    return locale.section(QRegularExpression(QStringLiteral("[_-]")), 0, 0);
}

// The table for a locale: its own, else one of the same language, else none.
const QHash<QString, QString>* tableFor(const Translations& tables, const QString& locale) {
    if (auto it = tables.constFind(locale); it != tables.constEnd()) {
        return &it.value();
    }
    // With the built-in tables "en_GB" ends up at "en_US" here, while "fr_FR" matches neither
    // supported name and leaves the choice to the fallback.
    const QString language = languageOf(locale);
    for (const QString& name : kSupportedLocales) {
        if (languageOf(name) == language && tables.contains(name)) {
            return &tables.constFind(name).value();
        }
    }
    return nullptr;
}

}  // namespace

const Translations& Messages::keys() {
    static const auto keys = buildKeys();
    return keys;
}

Observable<QString>& currentLocale() {
    static Observable<QString> locale(kFallbackLocale);
    return locale;
}

QString translate(const QString& key, const QString& locale) {
    return translateIn(Messages::keys(), key, locale);
}

QString translateIn(const Translations& tables, const QString& key, const QString& locale) {
    for (const auto* table : {tableFor(tables, locale), tableFor(tables, kFallbackLocale)}) {
        if (table != nullptr) {
            if (auto it = table->constFind(key); it != table->constEnd()) {
                return it.value();
            }
        }
    }
    return key;
}

QString translate(const QString& key) {
    return translate(key, currentLocale().get());
}

SystemLocaleFollower::SystemLocaleFollower(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

bool SystemLocaleFollower::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application object, which also sees events bound for other objects;
    // comparing with the parent reacts to the application's own event alone.
    if (watched == parent() && event->type() == QEvent::LocaleChange) {
        currentLocale().set(QLocale::system().name());
    }
    // The event is passed on, so Qt's own handling of the change still takes place.
    return false;
}
