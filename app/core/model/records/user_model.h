#pragma once
// The signed-in account (box "user", key `id`). The token and the reply's "pwd" are
// secrets: the box holds null in their places, the secret store holds them (see
// VeskHelper::openBox).

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

template <class Record>
struct RecordFields;

class UserModel : public vesk::VeskObject {
public:
    UserModel() = default;
    explicit UserModel(int64_t status) : status(status) {}

    static const RecordFields<UserModel>& fields();
    // Every text may be missing or null; "status" must be an integer.
    static std::shared_ptr<UserModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> pwd;
    std::optional<QString> email;
    std::optional<QString> createAt;
    std::optional<QString> regIp;
    std::optional<QString> source;
    std::optional<QString> personId;
    std::optional<QString> shareToken;
    std::optional<QString> token;  // sent with every request to the service
    int64_t status = 0;
};
