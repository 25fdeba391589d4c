#include "view/desktop/hosts/host_editor_road.h"

#include "core/model/host_model.h"

void openHostEditor(const std::shared_ptr<HostModel>&) {
    // The host editor dialog is shown here once it exists.
}
