#pragma once
// A private key for key logins (box "certificates", key `id`). The key text and its
// passphrase are secrets: the box holds the empty text and null in their places, the
// secret store holds them (see VeskHelper::openBox).

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

template <class Record>
struct RecordFields;

class CertificateModel : public vesk::VeskObject {
public:
    CertificateModel() = default;
    CertificateModel(QString id, QString name, int64_t length, QString privateKey,
                     std::optional<QString> privateKeyPassword);

    static const RecordFields<CertificateModel>& fields();
    static std::shared_ptr<CertificateModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    int64_t length = 0;  // characters of `privateKey` when it was entered
    QString privateKey;  // PEM text
    std::optional<QString> privateKeyPassword;
    int64_t version = 1;
};
