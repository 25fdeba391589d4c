/*
 * Lists the account's members as table rows from which the shared record helpers read and write
 * JSON. Two of the rows are marked as secrets, and the order of the rows differs from the order of
 * their numbers.
 */
#include "core/model/records/user_model.h"

#include "core/model/fields/record_fields.h"

// The numbers run from 1 to 11 without a gap, but token has number 10 while standing fourth.
// Moving a row and renumbering it are therefore different changes. A new secret member needs
// kSecret on its row, as pwd and token have.
const RecordFields<UserModel>& UserModel::fields() {
    // The JSON form has the token beside "pwd"; index 0 holds no field.
    static const RecordFields<UserModel> table{"UserModel",
                                               3,
                                               {
                                                   field<&UserModel::id>("id", 1, kKey),
                                                   field<&UserModel::name>("name", 2),
                                                   field<&UserModel::pwd>("pwd", 3, kSecret),
                                                   field<&UserModel::token>("token", 10, kSecret),
                                                   field<&UserModel::email>("email", 4),
                                                   field<&UserModel::createAt>("createAt", 5),
                                                   field<&UserModel::regIp>("regIp", 6),
                                                   field<&UserModel::source>("source", 7),
                                                   field<&UserModel::personId>("personId", 8),
                                                   field<&UserModel::shareToken>("shareToken", 9),
                                                   field<&UserModel::status>("status", 11),
                                               }};
    return table;
}

// All the texts are optional members, so an absent one stays apart from an empty one; status is a
// plain integer and has no such state.
std::shared_ptr<UserModel> UserModel::fromJson(const OrderedJson& json) {
    return recordFromJson<UserModel>(json);
}

OrderedJson UserModel::toJson() const {
    return recordToJson(*this);
}
