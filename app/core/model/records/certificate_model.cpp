/*
 * Describes a stored private key by a field table, which the shared record functions use for both
 * directions of JSON. The table also marks which fields are secret.
 */
#include "core/model/records/certificate_model.h"

#include "core/model/fields/record_fields.h"

// The version is not a parameter and stays at 1 until it is set. The length is taken as given, not
// computed from privateKey.
CertificateModel::CertificateModel(QString id, QString name, int64_t length, QString privateKey,
                                   std::optional<QString> privateKeyPassword)
    : id(std::move(id)),
      name(std::move(name)),
      length(length),
      privateKey(std::move(privateKey)),
      privateKeyPassword(std::move(privateKeyPassword)) {}

const RecordFields<CertificateModel>& CertificateModel::fields() {
    // Both the key text and its passphrase carry kSecret; a new sensitive field needs the same
    // flag.
    static const RecordFields<CertificateModel> table{
        "CertificateModel",
        2,
        {
            field<&CertificateModel::id>("id", 0, kKey),
            field<&CertificateModel::name>("name", 1),
            field<&CertificateModel::length>("length", 2),
            field<&CertificateModel::privateKey>("privateKey", 3, kSecret),
            field<&CertificateModel::privateKeyPassword>("privateKeyPassword", 4, kSecret),
            field<&CertificateModel::version>("version", 5),
        }};
    return table;
}

std::shared_ptr<CertificateModel> CertificateModel::fromJson(const OrderedJson& json) {
    return recordFromJson<CertificateModel>(json);
}

OrderedJson CertificateModel::toJson() const {
    return recordToJson(*this);
}
