/*
 * Builds commands from JSON, writes them back, and finds the placeholders in a command's code.
 * parseCodeParams stands apart from the other two: fromJson takes the parameter list as given
 * rather than deriving it from the code. An absent list and an empty one stay distinct in both
 * directions.
 */
#include "core/model/command_model.h"

#include "core/model/json_fields.h"

#include <QRegularExpression>

// createTime comes before groupId here, and a QString fits either one, so a swapped pair of texts
// still compiles.
CommandModel::CommandModel(QString id, QString name, QString code,
                           std::optional<CodeParams> codeParams, QString createTime,
                           std::optional<QString> groupId)
    : id(std::move(id)),
      name(std::move(name)),
      code(std::move(code)),
      codeParams(std::move(codeParams)),
      groupId(std::move(groupId)),
      createTime(std::move(createTime)) {}

// Each {[$name]} gives one entry, repeats included, and code without any gives an empty list. For
// "ls {[$dir]}" the entry has start 3, end 11 (one past the last character), content "{[$dir]}"
// and paramName "dir".
CommandModel::CodeParams CommandModel::parseCodeParams(const QString& code) {
    // The lazy (.*?) stops at the first "]}", so "{[$a]} {[$b]}" gives two matches rather than one
    // long one.
    static const QRegularExpression parameter(QStringLiteral(R"(\{\[\$(.*?)\]\})"));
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

std::shared_ptr<CommandModel> CommandModel::fromJson(const OrderedJson& json) {
    std::optional<CodeParams> params;
    if (json.is_object() && json.contains("codeParams") && !json.at("codeParams").is_null()) {
        // Set before the loop so that an empty array gives an empty list, not an absent one.
        params.emplace();
        for (const OrderedJson& param : reqArray(json, "codeParams")) {
            if (!param.is_object()) {
                throw JsonTypeError("\"codeParams\" must hold JSON objects");
            }
            params->append(param);
        }
    }
    auto command = std::make_shared<CommandModel>(
        reqString(json, "id"), reqString(json, "name"), reqString(json, "code"), std::move(params),
        reqString(json, "createTime"), optString(json, "groupId"));
    command->version = reqInt(json, "version");
    command->syncStatus = reqInt(json, "syncStatus");
    command->share = reqInt(json, "share");
    return command;
}

OrderedJson CommandModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["code"] = ::toJson(code);
    if (codeParams) {
        // Assigned before the loop, or an empty list would leave the key out.
        json["codeParams"] = OrderedJson::array();
        for (const OrderedJson& param : *codeParams) {
            json["codeParams"].push_back(param);
        }
    } else {
        json["codeParams"] = nullptr;
    }
    json["groupId"] = jsonOf(groupId);
    json["createTime"] = ::toJson(createTime);
    json["version"] = version;
    json["syncStatus"] = syncStatus;
    json["share"] = share;
    return json;
}
