/*
 * Opens the dialog for adding or editing a host: it registers an AddLogic, hands it the id of the
 * host to edit, builds the page and puts it in an overlay.
 */
#include "view/desktop/hosts/host_editor_road.h"

#include "core/common/instance_registry.h"
#include "core/hosts/add_logic.h"
#include "core/model/records/host_model.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/hosts/editor/add_page.h"

#include <cmath>

void openHostEditor(const std::shared_ptr<HostModel>& host) {
    QWidget* window = overlayHost();
    if (window == nullptr) {
        return;
    }
    // A fresh controller for each opening: the previous one went when its dialog closed.
    InstanceRegistry::remove<AddLogic>();
    const auto logic = InstanceRegistry::put(std::make_shared<AddLogic>());
    if (host) {
        // Set before the page is built, so whatever its constructor reads already tells an edit
        // from an addition.
        logic->state->hostId.set(host->id);
    }
    auto* page = new AddPage;
    page->setFixedSize(window->width() / 2, static_cast<int>(std::lround(window->height() * 0.9)));
    auto* overlay = new ModalOverlay(window, page, true);
    QObject::connect(overlay, &ModalOverlay::finished,
                     [] { InstanceRegistry::remove<AddLogic>(); });
}
