#pragma once

#include "core/model/certificate_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 2; fields 0 to 5 in table order. The key text (index 3) is written as the empty
// text and the passphrase (index 4) as null: the secret store keeps both.
class CertificateModelAdapter : public vesk::TypedAdapter<CertificateModel> {
public:
    static constexpr int kTypeId = 2;

    CertificateModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<CertificateModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const CertificateModel& certificate) override;
};
