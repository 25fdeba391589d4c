#pragma once
// The private keys: owns the box "certificates" and keeps CertificateState's
// `certificates` equal to it. Key texts and passphrases live in the secret store.

#include "core/logic/certificate/certificate_state.h"
#include "core/logic/record_service.h"

class CertificateServiceLogic : public ListService<CertificateModel, CertificateState> {
public:
    CertificateServiceLogic();

    QCoro::Task<> addCertificate(std::shared_ptr<CertificateModel> certificate);
    // Raises the key's own version by one, whatever is stored.
    QCoro::Task<> updateCertificate(std::shared_ptr<CertificateModel> certificate);
    QCoro::Task<> deleteCertificate(QString id);

    std::shared_ptr<CertificateModel> getCertificateById(const QString& id) const;

private:
    void _reload() override;
};
