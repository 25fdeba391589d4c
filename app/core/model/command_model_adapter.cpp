/*
 * Maps a command to the box fields 0 to 8 and back. Texts and integers are read straight from
 * StoredFields, while codeParams passes through the two helpers, which turn each stored map into
 * JSON on reading and back into a value on writing. An absent list is stored as null and an empty
 * one as an empty list, so the difference survives a round trip.
 */
#include "core/model/command_model_adapter.h"

#include "core/model/stored_fields.h"
#include "core/model/value_json.h"

namespace {

std::optional<CommandModel::CodeParams> readCodeParams(const StoredFields& fields) {
    constexpr int kIndex = 3;
    const vesk::List* stored = fields.optionalList(kIndex);
    if (stored == nullptr) {
        return std::nullopt;
    }
    CommandModel::CodeParams params;
    for (const vesk::Value& element : *stored) {
        // Checked before converting, because valueToJson takes values of other kinds too and would
        // let, say, a text into the list.
        if (!element.is<vesk::Map>()) {
            fields.wrongKind(kIndex, "a list of maps");
        }
        params.append(valueToJson(element));
    }
    return params;
}

vesk::Value codeParamsValue(const std::optional<CommandModel::CodeParams>& params) {
    if (!params) {
        return {};
    }
    vesk::List list;
    for (const OrderedJson& param : *params) {
        list.push_back(jsonToValue(param));
    }
    return list;
}

}  // namespace

std::shared_ptr<CommandModel> CommandModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "CommandModel");
    // The constructor takes createTime before groupId, hence index 5 ahead of 4. Each field is
    // looked up by its index, so the order of the lookups does not matter.
    auto command = std::make_shared<CommandModel>(fields.text(0), fields.text(1), fields.text(2),
                                                  readCodeParams(fields), fields.text(5),
                                                  fields.optionalText(4));
    command->version = fields.integer(6);
    command->syncStatus = fields.integer(7);
    command->share = fields.integer(8);
    return command;
}

void CommandModelAdapter::write(vesk::BinaryWriter& writer, const CommandModel& command) {
    writeStoredFields(writer, {
                                  {0, textValue(command.id)},
                                  {1, textValue(command.name)},
                                  {2, textValue(command.code)},
                                  {3, codeParamsValue(command.codeParams)},
                                  {4, textValue(command.groupId)},
                                  {5, textValue(command.createTime)},
                                  {6, command.version},
                                  {7, command.syncStatus},
                                  {8, command.share},
                              });
}
