/*
 * Sizes a dialog as a share of the window and hands it to a modal overlay.
 */
#include "view/desktop/command/command_dialogs.h"

#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/command/add_command.h"
#include "view/desktop/command/use_command.h"

#include <cmath>

namespace {

void openCommandDialog(QWidget* dialog, double widthShare, double heightShare) {
    QWidget* window = overlayHost();
    if (window == nullptr) {
        // The dialog has no parent yet, so nothing else would free it.
        delete dialog;
        return;
    }
    // The size is taken once, at opening: a window of 1200 by 800 gives the editor 600 by 720.
    dialog->setFixedSize(static_cast<int>(std::lround(window->width() * widthShare)),
                         static_cast<int>(std::lround(window->height() * heightShare)));
    new ModalOverlay(window, dialog, true);
}

}  // namespace

void openAddCommand() {
    openCommandDialog(new AddCommand, 0.5, 0.9);
}

void openUseCommand() {
    openCommandDialog(new UseCommand, 0.3, 0.8);
}
