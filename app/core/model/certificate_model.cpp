/*
 * Builds a certificate from JSON and turns it back, with the same keys on both sides. Unlike the
 * stored record, the JSON carries the key text and passphrase.
 */
#include "core/model/certificate_model.h"

#include "core/model/json_fields.h"

CertificateModel::CertificateModel(QString id, QString name, int64_t length, QString privateKey,
                                   std::optional<QString> privateKeyPassword)
    : id(std::move(id)),
      name(std::move(name)),
      length(length),
      privateKey(std::move(privateKey)),
      privateKeyPassword(std::move(privateKeyPassword)) {}

std::shared_ptr<CertificateModel> CertificateModel::fromJson(const OrderedJson& json) {
    auto certificate = std::make_shared<CertificateModel>(
        reqString(json, "id"), reqString(json, "name"), reqInt(json, "length"),
        reqString(json, "privateKey"), optString(json, "privateKeyPassword"));
    // The constructor takes no version, so without this line the certificate would stay at 1.
    certificate->version = reqInt(json, "version");
    return certificate;
}

OrderedJson CertificateModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    // The :: is needed: inside this method a plain toJson would find the member, which takes no
    // argument.
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["length"] = length;
    json["privateKey"] = ::toJson(privateKey);
    json["privateKeyPassword"] = jsonOf(privateKeyPassword);
    json["version"] = version;
    return json;
}
