/*
 * Holds a setting whose value may be of several kinds, gives it as JSON and offers typed views of
 * the value. A view returns nothing when the value is of another kind; there is no conversion,
 * except that numberValue also accepts an integer.
 */
#include "core/model/config_item.h"

#include "core/model/value_json.h"

ConfigItem::ConfigItem(QString name, QString tips, QString type, vesk::Value value, QString group,
                       std::optional<ConfigOptions> options)
    : name(std::move(name)),
      tips(std::move(tips)),
      type(std::move(type)),
      value(std::move(value)),
      options(std::move(options)),
      group(std::move(group)) {}

OrderedJson ConfigItem::toJson() const {
    OrderedJson json = OrderedJson::object();
    // The :: is needed: inside the class, toJson alone names this member, which takes no
    // arguments.
    json["name"] = ::toJson(name);
    json["tips"] = ::toJson(tips);
    json["type"] = ::toJson(type);
    json["value"] = valueToJson(value);
    if (options) {
        // An empty list becomes [] and an absent one null.
        json["options"] = OrderedJson::array();
        for (const auto& option : *options) {
            json["options"].push_back(option->toJson());
        }
    } else {
        json["options"] = nullptr;
    }
    json["group"] = ::toJson(group);
    return json;
}

std::optional<bool> ConfigItem::boolValue() const {
    const bool* held = value.getIf<bool>();
    return held ? std::optional(*held) : std::nullopt;
}

std::optional<int64_t> ConfigItem::intValue() const {
    const int64_t* held = value.getIf<int64_t>();
    return held ? std::optional(*held) : std::nullopt;
}

std::optional<double> ConfigItem::numberValue() const {
    if (const double* real = value.getIf<double>()) {
        return *real;
    }
    // An integer 5 gives 5.0; beyond 2^53 in size the double may be rounded.
    const std::optional<int64_t> integer = intValue();
    return integer ? std::optional(double(*integer)) : std::nullopt;
}

std::optional<QString> ConfigItem::textValue() const {
    const std::string* held = value.getIf<std::string>();
    return held ? std::optional(QString::fromStdString(*held)) : std::nullopt;
}
