#pragma once
// A saved SSH host (box "hosts", key `id`). The password is a secret: the box holds null
// in its place and the secret store holds the text (see VeskHelper::openBox).

#include "core/common/json.h"

#include "vesk/binary/date_time.h"
#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

template <class Record>
struct RecordFields;

// The login kinds of `connectionType`. Any other number is kept as it is, in the box and in
// JSON; a connect with it fails naming the number.
enum class LoginKind : int64_t {
    Password = 0,
    PrivateKey = 1,
    KeyboardInteractive = 2,
};

class HostModel : public vesk::VeskObject {
public:
    static constexpr int64_t kDefaultSshPort = 22;
    // A port outside this range would connect to its low 16 bits, another port than the
    // one stored; the editor refuses it and a connect refuses a stored one.
    static bool portInRange(int64_t port) { return port >= 1 && port <= 65535; }
    static QString portRangeText() { return QStringLiteral("端口须为 1 到 65535 之间的整数"); }

    HostModel() = default;
    HostModel(QString id, QString ipAddress, int64_t port, QString groupId, QString username,
              std::optional<QString> password, QString name, std::optional<QString> remark,
              LoginKind connectionType, QString encoding);

    static const RecordFields<HostModel>& fields();
    // "port" takes 22 when missing or null; "connectStatus" is required.
    static std::shared_ptr<HostModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    // For log lines; never holds the password.
    QString toString() const;

    QString id;
    QString ipAddress;
    int64_t port = kDefaultSshPort;
    QString groupId;  // "default" for a host outside every group
    QString username;
    std::optional<QString> password;
    QString name;
    std::optional<QString> remark;
    std::optional<vesk::DateTime> lastConnection;
    std::optional<int64_t> order;  // null sorts as 0
    LoginKind connectionType = LoginKind::Password;
    QString encoding;
    int64_t syncStatus = 0;
    std::optional<QString> certificateId;
    int64_t version = 1;
    int64_t connectStatus = 0;  // travels in JSON only
};
