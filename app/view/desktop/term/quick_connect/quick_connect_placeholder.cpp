/*
 * Centres a frosted panel with the quick-connect list in an empty pane. The constructor builds
 * both once, and each resize of the pane then places the panel by hand, as no layout manages it.
 */
#include "view/desktop/term/quick_connect/quick_connect_placeholder.h"

#include "core/common/theme/main_theme_model.h"
#include "view/common/overlays/blurred_panel.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/term/quick_connect/fast_connection.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QuickConnectPlaceholder::QuickConnectPlaceholder(QWidget* parent)
    : QWidget(parent), _panel(new BlurredPanel(this, newDialogTint(), kNewDialogRadius)) {
    setObjectName(QStringLiteral("quickConnectPlaceholder"));
    _panel->setObjectName(QStringLiteral("quickConnectPanel"));
    auto* content = new QVBoxLayout(_panel);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(new FastConnection(_panel));
    connect(&mainThemeModel(), &ObservableSignal::changed, this,
            [this] { _panel->setTint(newDialogTint()); });
}

void QuickConnectPlaceholder::resizeEvent(QResizeEvent*) {
    // The panel keeps its size when the pane is smaller: the pane clips it.
    const int windowHeight = window()->height();
    // A window 900 high gives 630, even in a pane 400 high, where the top then lands at (400 -
    // 630) / 2 = -115.
    const int height = int(std::lround(kHeightShare * windowHeight));
    _panel->setGeometry((width() - kWidth) / 2, (this->height() - height) / 2, kWidth, height);
}
