#pragma once
// CertificateState: the stored private keys.

#include "core/common/observable.h"
#include "core/model/records/certificate_model.h"

#include <memory>

class CertificateState {
public:
    ObservableList<std::shared_ptr<CertificateModel>> certificates;
};
