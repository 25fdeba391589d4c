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

class CertificateModel : public vesk::VeskObject {
public:
    CertificateModel(QString id, QString name, int64_t length, QString privateKey,
                     std::optional<QString> privateKeyPassword);

    static std::shared_ptr<CertificateModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    int64_t length;      // characters of `privateKey` when it was entered
    QString privateKey;  // PEM text
    std::optional<QString> privateKeyPassword;
    int64_t version = 1;
};
