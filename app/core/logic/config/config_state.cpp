/*
 * Merges the stored settings with the built-in table and publishes the result. fetchConfigs opens
 * the box, has getDefaultConfigs build a new table from the download path and the installed fonts,
 * compares setting by setting, and fills `configs` from the box at the end. Stored settings that
 * the table does not name are left alone and still published.
 */
#include "core/logic/config/config_state.h"

#include "core/logic/config/config_defaults.h"

#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>

QCoro::Task<QList<std::shared_ptr<ConfigItem>>> ConfigState::getDefaultConfigs() {
    const QString downloadPath = co_await getDownLoadPath();
    // Has to run before the table is built, which takes `fontOptions` as the choices of both font
    // settings.
    getFonts();
    co_return defaultConfigItems(downloadPath, fontOptions);
}

void ConfigState::getFonts() {
    // Every merge comes through here again; without clearing, the choices would pile up.
    fontOptions.clear();
    fontOptions.append(
        std::make_shared<ConfigOption>(1, QStringLiteral("1.默认"), QStringLiteral("1.默认")));
    fontOptions.append(std::make_shared<ConfigOption>(2, QStringLiteral("2.Alibaba"),
                                                      QStringLiteral("1.Alibaba")));
    const QStringList families = QFontDatabase::families();
    for (qsizetype i = 0; i < families.size(); ++i) {
        // Ids 1 and 2 are taken, so index 0 becomes 3. An id is only a position in the list: a
        // newly installed font can shift the ones after it.
        const int64_t id = i + 3;
        fontOptions.append(std::make_shared<ConfigOption>(
            id, QString::number(id) + u'.' + families[i], families[i]));
    }
}

QCoro::Task<QString> ConfigState::getDownLoadPath() {
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty()) {
        downloads = QDir::homePath();
    }
    // Only builds the path; the folder is not created here.
    co_return QDir(downloads).filePath(QStringLiteral("KorvaneDownload"));
}

bool ConfigState::areOptionsEqual(const ConfigOptions& stored, const ConfigOptions& defaults) {
    if (stored.size() != defaults.size()) {
        return false;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const ConfigOption& a = *stored[i];
        const ConfigOption& b = *defaults[i];
        if (a.id != b.id || a.name != b.name || a.tips != b.tips) {
            return false;
        }
    }
    return true;
}

QCoro::Task<> ConfigState::fetchConfigs(RecordBox<ConfigItem>& box) {
    co_await box.open();
    const QList<std::shared_ptr<ConfigItem>> table = co_await getDefaultConfigs();
    for (const std::shared_ptr<ConfigItem>& defaults : table) {
        const std::shared_ptr<ConfigItem> stored = box.get(defaults->name);
        if (!stored) {
            co_await box.put(defaults->name, defaults);
            continue;
        }
        if (stored->tips != defaults->tips) {
            stored->tips = defaults->tips;
            co_await box.put(stored->name, stored);
        }
        if (!defaults->options) {
            continue;
        }
        // A value saved without choices need not match an id of the table, so the default value
        // comes along with the choices.
        if (!stored->options) {
            stored->options = defaults->options;
            stored->value = defaults->value;
        } else if (!areOptionsEqual(*stored->options, *defaults->options)) {
            // When a font is added or removed, the list differs and a stored font choice of 5
            // falls back to 1, since 5 may now mean another family.
            stored->options = defaults->options;
            if (!(stored->value == defaults->value)) {
                stored->value = defaults->value;
            }
        }
        // Reached by each stored option setting, so these are written at every merge, even when
        // nothing differs.
        co_await box.put(stored->name, stored);
    }
    configs.replace(box.values());
}
