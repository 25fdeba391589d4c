/*
 * Holds saved commands and the parameters found in their text. parseCodeParams turns the text into
 * a list of JSON objects, and paramNameOf reads a name back from one of them. That list has no
 * plain field type, so the codec below converts it for JSON and for storage, and the field table
 * ties the codec to its field.
 */
#include "core/model/records/command_model.h"

#include "core/model/fields/record_fields.h"

#include "core/model/fields/json_fields.h"

#include <QRegularExpression>

// The parameter list is stored as passed and not derived from the code here, so a caller that
// changes the code has to supply a matching list from parseCodeParams.
CommandModel::CommandModel(QString id, QString name, QString code,
                           std::optional<CodeParams> codeParams, QString createTime,
                           std::optional<QString> groupId)
    : id(std::move(id)),
      name(std::move(name)),
      code(std::move(code)),
      codeParams(std::move(codeParams)),
      groupId(std::move(groupId)),
      createTime(std::move(createTime)) {}

// For "ls {[$dir]}" the result is one map with start 3, end 11, content "{[$dir]}" and paramName
// "dir"; the end is one past the last character. A name used twice gives two maps, and "{[$]}"
// gives one with an empty name.
CommandModel::CodeParams CommandModel::parseCodeParams(const QString& code) {
    // A placeholder ends on its own line, and a carriage return, U+2028 and U+2029 end a
    // line as a line feed does; PCRE's "." stops at a line feed only.
    static const QRegularExpression parameter(
        QStringLiteral(R"(\{\[\$([^\n\r\x{2028}\x{2029}]*?)\]\})"));
    CodeParams params;
    auto matches = parameter.globalMatch(code);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        OrderedJson index = OrderedJson::object();
        index["start"] = match.capturedStart();
        index["end"] = match.capturedEnd();
        OrderedJson param = OrderedJson::object();
        param["index"] = index;
        param["content"] = ::toJson(match.captured(0));
        param["paramName"] = ::toJson(match.captured(1));
        params.append(param);
    }
    return params;
}

// The object check comes first because value() throws on any other kind of JSON. A missing name or
// one that is not a string ends as the empty text.
QString CommandModel::paramNameOf(const OrderedJson& param) {
    const OrderedJson name =
        param.is_object() ? param.value("paramName", OrderedJson()) : OrderedJson();
    return name.is_string() ? jsonToQString(name) : QString();
}

namespace {

// The parameter maps: JSON objects, stored as a list of maps with text keys.
struct CodeParamsCodec {
    using CodeParams = CommandModel::CodeParams;

    static OrderedJson toJson(const CodeParams& params) {
        OrderedJson list = OrderedJson::array();
        for (const OrderedJson& param : params) {
            list.push_back(param);
        }
        return list;
    }
    // A missing key and a null both give nothing, while an empty array gives an empty list, so the
    // two states stay distinct. One element that is not an object rejects the whole list.
    static std::optional<CodeParams> optional(const OrderedJson& object, const char* key) {
        if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) {
            return std::nullopt;
        }
        CodeParams params;
        for (const OrderedJson& param : reqArray(object, key)) {
            if (!param.is_object()) {
                throw JsonTypeError("\"codeParams\" must hold JSON objects");
            }
            params.append(param);
        }
        return params;
    }
    static vesk::Value toValue(const CodeParams& params) {
        vesk::List list;
        for (const OrderedJson& param : params) {
            list.push_back(jsonToValue(param));
        }
        return list;
    }
    // Mirrors the JSON reader: an absent list stays absent, and an element that is not a map is
    // reported with the index of the field.
    static std::optional<CodeParams> optionalStored(const StoredFields& fields, int index) {
        const vesk::List* stored = fields.optionalList(index);
        if (stored == nullptr) {
            return std::nullopt;
        }
        CodeParams params;
        for (const vesk::Value& element : *stored) {
            if (!element.is<vesk::Map>()) {
                fields.wrongKind(index, "a list of maps");
            }
            params.append(valueToJson(element));
        }
        return params;
    }
};

}  // namespace

const RecordFields<CommandModel>& CommandModel::fields() {
    // Only codeParams names a codec; the other fields rely on the default conversion for their
    // type.
    static const RecordFields<CommandModel> table{
        "CommandModel",
        4,
        {
            field<&CommandModel::id>("id", 0, kKey),
            field<&CommandModel::name>("name", 1),
            field<&CommandModel::code>("code", 2),
            field<&CommandModel::codeParams, CodeParamsCodec>("codeParams", 3),
            field<&CommandModel::groupId>("groupId", 4),
            field<&CommandModel::createTime>("createTime", 5),
            field<&CommandModel::version>("version", 6),
            field<&CommandModel::syncStatus>("syncStatus", 7),
            field<&CommandModel::share>("share", 8),
        }};
    return table;
}

std::shared_ptr<CommandModel> CommandModel::fromJson(const OrderedJson& json) {
    return recordFromJson<CommandModel>(json);
}

OrderedJson CommandModel::toJson() const {
    return recordToJson(*this);
}
