#pragma once

#include "core/common/observable.h"
#include "core/model/records/certificate_model.h"

#include <memory>

// The stored private keys.
class CertificateState {
public:
    ObservableList<std::shared_ptr<CertificateModel>> certificates;
};
