/*
 * Holds one setting whose value can be of several kinds, with typed getters that return nothing on
 * a mismatch instead of converting text or failing. The codec stores the choices of a setting as
 * nested records. The field table joins both parts and decides for each record whether the value
 * is secret.
 */
#include "core/model/records/config_item.h"

#include "core/model/fields/record_fields.h"

#include "core/model/fields/value_json.h"

ConfigItem::ConfigItem(QString name, QString tips, QString type, vesk::Value value, QString group,
                       std::optional<ConfigOptions> options)
    : name(std::move(name)),
      tips(std::move(tips)),
      type(std::move(type)),
      value(std::move(value)),
      options(std::move(options)),
      group(std::move(group)) {}

namespace {

// The choices of an "option" setting: stored as a list of ConfigOption records.
struct OptionsCodec {
    // Each pointer is dereferenced without a check, so the list must not hold null.
    static OrderedJson toJson(const ConfigOptions& options) {
        OrderedJson list = OrderedJson::array();
        for (const auto& option : options) {
            list.push_back(option->toJson());
        }
        return list;
    }
    static vesk::Value toValue(const ConfigOptions& options) {
        vesk::List list;
        for (const auto& option : options) {
            list.emplace_back(option);
        }
        return list;
    }
    // An absent list is returned as nothing and an empty one as an empty list. An element that is
    // not a ConfigOption goes to wrongKind with the field index.
    static std::optional<ConfigOptions> optionalStored(const StoredFields& fields, int index) {
        const vesk::List* stored = fields.optionalList(index);
        if (stored == nullptr) {
            return std::nullopt;
        }
        ConfigOptions options;
        for (const vesk::Value& element : *stored) {
            auto option = element.record<ConfigOption>();
            if (option == nullptr) {
                fields.wrongKind(index, "a list of ConfigOption");
            }
            options.append(std::move(option));
        }
        return options;
    }
};

// Secrecy depends on the setting's name, not on the field, so the table takes this test as a
// function in place of a fixed kSecret flag.
bool isSyncPassword(const ConfigItem& item) {
    return item.name == kSyncPasswordSetting;
}

}  // namespace

const RecordFields<ConfigItem>& ConfigItem::fields() {
    static const RecordFields<ConfigItem> table{
        "ConfigItem",
        6,
        {
            field<&ConfigItem::name>("name", 0, kKey),
            field<&ConfigItem::tips>("tips", 1),
            field<&ConfigItem::type>("type", 2),
            field<&ConfigItem::value>("value", 3, 0, &isSyncPassword),
            field<&ConfigItem::options, OptionsCodec>("options", 4),
            field<&ConfigItem::group>("group", 5),
        }};
    return table;
}

OrderedJson ConfigItem::toJson() const {
    return recordToJson(*this);
}

// Test the optional before using it: a setting that is switched off gives a present false, not an
// empty result.
std::optional<bool> ConfigItem::boolValue() const {
    const bool* held = value.getIf<bool>();
    return held ? std::optional(*held) : std::nullopt;
}

std::optional<int64_t> ConfigItem::intValue() const {
    const int64_t* held = value.getIf<int64_t>();
    return held ? std::optional(*held) : std::nullopt;
}

// A stored 14 gives 14.0 here, and a stored 14.5 gives 14.5, for which intValue returns nothing.
std::optional<double> ConfigItem::numberValue() const {
    if (const double* real = value.getIf<double>()) {
        return *real;
    }
    const std::optional<int64_t> integer = intValue();
    return integer ? std::optional(double(*integer)) : std::nullopt;
}

std::optional<QString> ConfigItem::textValue() const {
    const std::string* held = value.getIf<std::string>();
    return held ? std::optional(QString::fromStdString(*held)) : std::nullopt;
}

// The value counts from 1 and the list from 0, so value 2 reads entry 1; if that is named "A.B.C"
// the result is "B".
std::optional<QString> ConfigItem::chosenFontFamily() const {
    const std::optional<int64_t> choice = intValue();
    // The lower bound matters as much as the upper: a value of 0 would otherwise ask for entry -1.
    if (!choice || !options || *choice < 1 || *choice > options->size()) {
        return std::nullopt;
    }
    const QStringList pieces = options->at(*choice - 1)->name.split(QLatin1Char('.'));
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return pieces.at(1);
}
