#pragma once
// The settings the settings page shows, the program's version, and the font choices.

#include "core/common/observable.h"
#include "core/logic/record_box.h"
#include "core/model/records/config_item.h"

#include <QCoroTask>

#include <memory>

class ConfigState {
public:
    // Every stored setting in key order; rebuilt by each merge.
    ObservableList<std::shared_ptr<ConfigItem>> configs;
    Observable<QString> appVersion{QStringLiteral("2.0.3")};
    // The choices of both font settings: "1.默认", "2.Alibaba", then one per installed
    // family ("3.Arial" with tips "Arial"), in the order the system lists them.
    ConfigOptions fontOptions;

    // The seventeen defaults, in table order.
    QCoro::Task<QList<std::shared_ptr<ConfigItem>>> getDefaultConfigs();
    void getFonts();
    // The folder "KorvaneDownload" in the user's Downloads folder.
    QCoro::Task<QString> getDownLoadPath();
    // Merges the stored settings with the defaults: a missing setting is added, a changed
    // label replaced, and an option setting whose choices differ from the table's gets the
    // table's choices and, when they differ, its default value. Then publishes `configs`.
    QCoro::Task<> fetchConfigs(RecordBox<ConfigItem>& box);

    // True when both lists hold equal choices (id, name and tips) at every position.
    static bool areOptionsEqual(const ConfigOptions& stored, const ConfigOptions& defaults);
};
