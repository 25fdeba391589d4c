#pragma once
// Generic stored values in JSON and back, for the fields whose kind is open: a setting's
// `value` and the parameter maps of a command. Maps become objects and need text keys;
// date-times become ISO-8601 text. Kinds without a JSON form (records, arbitrary-precision
// integers, object references) fail with RecordTypeError.

#include "core/common/json.h"

#include "vesk/binary/value.h"

OrderedJson valueToJson(const vesk::Value& value);

// Objects become maps with text keys, integers integers, numbers with a fraction floats.
vesk::Value jsonToValue(const OrderedJson& json);
