/*
 * Converts a QR code entry from JSON and back, key by key; a key that fails on reading throws
 * before any entry is returned.
 */
#include "core/model/replies/qr_code_model.h"

QRCodeModel QRCodeModel::fromJson(const OrderedJson& json) {
    QRCodeModel code;
    code.id = reqInt(json, "id");
    code.name = reqString(json, "name");
    code.url = reqString(json, "url");
    code.type = reqInt(json, "type");
    code.state = reqInt(json, "state");
    return code;
}

OrderedJson QRCodeModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = id;
    json["name"] = ::toJson(name);
    json["url"] = ::toJson(url);
    json["type"] = type;
    json["state"] = state;
    return json;
}
