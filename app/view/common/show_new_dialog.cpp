/*
 * Wraps the content in a tinted panel over a snapshot of the host window and leaves its lifetime
 * to a ModalOverlay.
 */
#include "view/common/show_new_dialog.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "view/common/blurred_panel.h"
#include "view/common/modal_overlay.h"
#include "view/common/overlay_host.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kPanelRadius = 20;
constexpr int kPanelPadding = 16;

}  // namespace

QColor newDialogTint() {
    const AppTheme theme = currentAppTheme();
    const bool dark = theme.brightness == Brightness::Dark;
    // A dark theme gets factor 1.5 and alpha 0.5, any other 0.85 and 0.65.
    QColor tint = adjustColorBrightness(theme.scaffoldBackground, dark ? 1.5 : 0.85);
    tint.setAlphaF(dark ? 0.5f : 0.65f);
    return tint;
}

void showNewDialog(QWidget* content, double width) {
    QWidget* host = overlayHost();
    if (host == nullptr) {
        delete content;
        return;
    }
    // Must come before the overlay is built, so that the picture shows the bare page.
    const QPixmap snapshot = host->grab();
    auto* panel = new BlurredPanel(nullptr, newDialogTint(), kPanelRadius);
    panel->setFixedWidth(static_cast<int>(std::lround(width)));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    layout->addWidget(content);
    auto* overlay = new ModalOverlay(host, panel, true);
    // The ModalOverlay constructor has by now given the panel its parent and its place over the
    // host.
    panel->setBackdrop(host, snapshot);
    panel->setBackdropDim(ModalOverlay::kBarrier);
    // A close event goes to the closed widget alone, so the content needs a watch of its own.
    overlay->closeWith(content);
}
