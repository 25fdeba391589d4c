/*
 * Puts the content on a blurred panel in a dismissible ModalOverlay, or deletes it when there is
 * no host window.
 */
#include "view/common/overlays/show_new_dialog.h"

#include "view/common/overlays/blurred_panel.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/theme/surface_colors.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPanelPadding = 16;

}  // namespace

QColor newDialogTint() {
    return pageTint({0.85, 0.65f}, {1.5, 0.5f});
}

void showNewDialog(QWidget* content, double width) {
    QWidget* host = overlayHost();
    if (host == nullptr) {
        delete content;
        return;
    }
    // Taken before the overlay exists, or the barrier and the panel would be in their own
    // backdrop.
    const QPixmap snapshot = host->grab();
    auto* panel = new BlurredPanel(nullptr, newDialogTint(), kNewDialogRadius);
    panel->setFixedWidth(static_cast<int>(std::lround(width)));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    layout->addWidget(content);
    auto* overlay = new ModalOverlay(host, panel, true);
    panel->setBackdrop(host, snapshot);
    panel->setBackdropDim(ModalOverlay::kBarrier);
    // By itself the overlay watches just the panel; this makes closing the content end it too.
    overlay->closeWith(content);
}
