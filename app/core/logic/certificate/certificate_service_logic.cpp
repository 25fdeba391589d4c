/*
 * Stores private-key records under their id through the list service's _store and _delete, and
 * copies the whole box into the state in _reload. Adding and updating ask for an auto-sync;
 * deleting passes no such request.
 */
#include "core/logic/certificate/certificate_service_logic.h"

#include "core/storage/box_names.h"

CertificateServiceLogic::CertificateServiceLogic() : ListService(kCertificatesBox) {}

void CertificateServiceLogic::_reload() {
    _state->certificates.replace(_box.values());
}

QCoro::Task<> CertificateServiceLogic::addCertificate(
    std::shared_ptr<CertificateModel> certificate) {
    return _store(certificate->id, certificate, AutoSync::Start);
}

QCoro::Task<> CertificateServiceLogic::updateCertificate(
    std::shared_ptr<CertificateModel> certificate) {
    // Counts up on the caller's own object before storing it: a key handed in at version 4 is
    // stored as 5.
    ++certificate->version;
    return _store(certificate->id, certificate, AutoSync::Start);
}

QCoro::Task<> CertificateServiceLogic::deleteCertificate(QString id) {
    return _delete(std::move(id));
}

std::shared_ptr<CertificateModel> CertificateServiceLogic::getCertificateById(
    const QString& id) const {
    return findRecord(_state->certificates.get(), id,
                      [](const CertificateModel& certificate) { return certificate.id; });
}
