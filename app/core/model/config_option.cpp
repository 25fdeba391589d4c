/*
 * Turns an option into a JSON object with its id as a number.
 */
#include "core/model/config_option.h"

OrderedJson ConfigOption::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = id;
    json["name"] = ::toJson(name);
    json["tips"] = ::toJson(tips);
    return json;
}
