/*
 * Converts certificates to and from numbered box fields, leaving both secrets out of what is
 * written.
 */
#include "core/model/certificate_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<CertificateModel> CertificateModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "CertificateModel");
    // For records written below, fields 3 and 4 hold no secrets; those have to come from the
    // secret store.
    auto certificate = std::make_shared<CertificateModel>(
        fields.text(0), fields.text(1), fields.integer(2), fields.text(3), fields.optionalText(4));
    certificate->version = fields.integer(5);
    return certificate;
}

void CertificateModelAdapter::write(vesk::BinaryWriter& writer,
                                    const CertificateModel& certificate) {
    // RecordBox::put stores the secrets before the record reaches the box, because nothing written
    // here could bring them back.
    writeStoredFields(writer, {
                                  {0, textValue(certificate.id)},
                                  {1, textValue(certificate.name)},
                                  {2, certificate.length},
                                  {3, ""},
                                  {4, nullptr},
                                  {5, certificate.version},
                              });
}
