/*
 * Reads and writes a user in the binary store as numbered fields. The numbers are the stored
 * format: read and write must use the same one for each member, and changing one would make
 * existing records read into the wrong member.
 */
#include "core/model/user_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<UserModel> UserModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "UserModel");
    // Fields are fetched by index, not in sequence, so the status at 11 can be read first for the
    // constructor.
    auto user = std::make_shared<UserModel>(fields.integer(11));
    user->id = fields.optionalText(1);
    user->name = fields.optionalText(2);
    user->pwd = fields.optionalText(3);
    user->email = fields.optionalText(4);
    user->createAt = fields.optionalText(5);
    user->regIp = fields.optionalText(6);
    user->source = fields.optionalText(7);
    user->personId = fields.optionalText(8);
    user->shareToken = fields.optionalText(9);
    user->token = fields.optionalText(10);
    return user;
}

void UserModelAdapter::write(vesk::BinaryWriter& writer, const UserModel& user) {
    // Indexes 3 and 10 keep their places as null, so read finds neither pwd nor token in a record
    // written here, and a user loaded from it needs both filled in separately.
    writeStoredFields(writer, {
                                  {1, textValue(user.id)},
                                  {2, textValue(user.name)},
                                  {3, nullptr},
                                  {4, textValue(user.email)},
                                  {5, textValue(user.createAt)},
                                  {6, textValue(user.regIp)},
                                  {7, textValue(user.source)},
                                  {8, textValue(user.personId)},
                                  {9, textValue(user.shareToken)},
                                  {10, nullptr},
                                  {11, user.status},
                              });
}
