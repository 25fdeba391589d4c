#pragma once
// One setting (box "configs", key `name`). `type` decides the kind of `value`: "switch" a
// boolean, "text" a text, "number" an integer (or a float once the terminal's font-size
// keys have changed it), "option" the `id` of the chosen ConfigOption. The sync password
// ("syn_pwd") is a secret: the box holds the empty text as its value, the secret store
// holds the password (see VeskHelper::openBox).

#include "core/common/json.h"
#include "core/model/records/config_option.h"

#include "vesk/binary/value.h"
#include "vesk/object/vesk_object.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

using ConfigOptions = QList<std::shared_ptr<ConfigOption>>;

inline const QString kSyncPasswordSetting = QStringLiteral("syn_pwd");

template <class Record>
struct RecordFields;

class ConfigItem : public vesk::VeskObject {
public:
    ConfigItem() = default;
    ConfigItem(QString name, QString tips, QString type, vesk::Value value, QString group,
               std::optional<ConfigOptions> options = std::nullopt);

    static const RecordFields<ConfigItem>& fields();
    OrderedJson toJson() const;

    // The value when it is of that kind, else nothing. numberValue takes integers too.
    std::optional<bool> boolValue() const;
    std::optional<int64_t> intValue() const;
    std::optional<double> numberValue() const;
    std::optional<QString> textValue() const;
    // For the two font settings: the family part of the chosen option's name, the text
    // between its first and second "." ("默认", "Alibaba" or an installed family). Nothing
    // when the value names no option or the name has no ".".
    std::optional<QString> chosenFontFamily() const;

    QString name;
    QString tips;  // the label on the settings page
    QString type;  // "switch", "text", "number" or "option"
    vesk::Value value;
    std::optional<ConfigOptions> options;
    QString group;  // the section on the settings page
};
