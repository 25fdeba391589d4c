/*
 * Converts key bindings to and from JSON, one at a time or as the whole stored list. The list
 * functions call the single-binding ones for each element, and reading a list survives a bad
 * element.
 */
#include "core/model/records/shortcut_model.h"

OrderedJson ShortcutModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    // The leading colons reach the free toJson for texts, which the member of the same name hides
    // here.
    json["name"] = ::toJson(name);
    json["description"] = ::toJson(description);
    json["isCtrlEnabled"] = isCtrlEnabled;
    json["isShiftEnabled"] = isShiftEnabled;
    json["isAltEnabled"] = isAltEnabled;
    json["targetKey"] = ::toJson(targetKey);
    return json;
}

ShortcutModel ShortcutModel::fromJson(const OrderedJson& json) {
    ShortcutModel binding;
    binding.name = reqString(json, "name");
    binding.description = reqString(json, "description");
    binding.isCtrlEnabled = optBool(json, "isCtrlEnabled").value_or(false);
    binding.isShiftEnabled = optBool(json, "isShiftEnabled").value_or(false);
    binding.isAltEnabled = optBool(json, "isAltEnabled").value_or(false);
    binding.targetKey = optString(json, "targetKey").value_or(QString());
    return binding;
}

QByteArray ShortcutModel::listToJson(const QList<ShortcutModel>& bindings) {
    OrderedJson array = OrderedJson::array();
    for (const ShortcutModel& binding : bindings) {
        array.push_back(binding.toJson());
    }
    return dumpJson(array);
}

ShortcutModel::ListReading ShortcutModel::listFromJson(const QString& text) {
    const OrderedJson array = parseJson(text.toUtf8());
    if (!array.is_array()) {
        throw JsonTypeError("the shortcuts are not a JSON array");
    }
    ListReading reading;
    for (size_t i = 0; i < array.size(); ++i) {
        // The try sits inside the loop so that one bad element costs only itself. With three
        // elements and no "name" in the second, bindings gets the first and third, and unreadable
        // gets "entry 1: ..." because positions count from 0.
        try {
            reading.bindings.append(fromJson(array[i]));
        } catch (const JsonTypeError& error) {
            reading.unreadable.append(
                QStringLiteral("entry %1: %2").arg(i).arg(QString::fromUtf8(error.what())));
        }
    }
    return reading;
}
