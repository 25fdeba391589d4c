#include "view/desktop/term/shortcut/shortcut_overlay.h"

#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/term/term_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/blurred_panel.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/term/shortcut/shortcut_widget.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kOverlayCloseIconSize = 20;
constexpr int kCloseMargin = 8;

void focus(const QPointer<QWidget>& node) {
    if (node) {
        node->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

void showShortcutOverlayWidget() {
    const std::shared_ptr<TermLogic> logic = InstanceRegistry::findOrPut<TermLogic>();
    TermState& state = *logic->state;
    if (!state.overlayEntry) {
        QWidget* window = overlayHost();
        if (window == nullptr) {
            return;
        }
        // A state made before any window showed has no height yet to open at.
        if (state.overlayHeight.get() == 0) {
            state.overlayHeight.set(kOverlayHeightShare * window->height());
        }
        state.overlayEntry = new ShortcutOverlay(window, logic);
    } else if (state.overlayHeight.get() > 0) {
        printLine(QString::number(state.overlayHeight.get()));
        if (state.overlayRefresh) {
            state.overlayRefresh();
        }
        return;
    } else {
        state.overlayHeight.set(kOverlayHeightShare * state.overlayEntry->parentWidget()->height());
        focus(state.inputFocus);
        if (state.overlayRefresh) {
            state.overlayRefresh();
        }
    }
    focus(state.inputFocus);
}

ShortcutOverlay::ShortcutOverlay(QWidget* window, std::shared_ptr<TermLogic> logic)
    : QWidget(window),
      _window(window),
      _state(logic->state),
      _glass(new BlurredPanel(this, newDialogTint(), kNewDialogRadius)),
      _grid(new ShortcutWidget(_glass)) {
    setObjectName(QStringLiteral("shortcutOverlay"));
    // A click anywhere in the panel that no control takes gives the panel the focus.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_glass);
    auto* content = new QVBoxLayout(_glass);
    content->setContentsMargins(kCloseMargin, kCloseMargin, kCloseMargin, 0);
    auto* closeButton = new QToolButton(_glass);
    closeButton->setObjectName(QStringLiteral("shortcutOverlayClose"));
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setIconSize(QSize(kOverlayCloseIconSize, kOverlayCloseIconSize));
    const auto paintCloseIcon = [closeButton] {
        closeButton->setIcon(
            coloredIcon(AppIcon::Close, currentAppTheme().iconColor, kOverlayCloseIconSize));
    };
    paintCloseIcon();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, [this, paintCloseIcon] {
        _glass->setTint(newDialogTint());
        paintCloseIcon();
        refresh();
    });
    content->addWidget(closeButton, 0, Qt::AlignRight);
    content->addWidget(_grid, 1);
    connect(closeButton, &QToolButton::clicked, this, [this] {
        _state->overlayHeight.set(0);
        refresh();
    });

    // Each edit of the bindings redraws the help from here, not from the terminal panes:
    // the help stays open, and is edited, after the last tab has closed.
    connect(&_state->shortcutModels, &ObservableSignal::changed, this, &ShortcutOverlay::refresh);
    _state->inputFocus = this;
    connect(&_state->overlayHeight, &ObservableSignal::changed, this, &ShortcutOverlay::_place);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { _onFocusChanged(now); });
    _window->installEventFilter(this);
    // Above every page; what opens later (dialogs, toasts) lies above the panel.
    raise();
    refresh();
}

void ShortcutOverlay::refresh() {
    const QPointer<ShortcutOverlay> self(this);
    _state->overlayRefresh = [self] {
        if (self) {
            self->refresh();
        }
    };
    // The key boxes go with the grid: the focus they hold stays in the panel.
    if (QWidget* focused = QApplication::focusWidget(); focused && _grid->isAncestorOf(focused)) {
        setFocus(Qt::OtherFocusReason);
    }
    _grid->rebuild();
    _place();
}

void ShortcutOverlay::_place() {
    const double height = _state->overlayHeight.get();
    const double windowHeight = _window->height();
    // The bottom edge lies (window height - 0.6 window height) / 2 above the window's.
    const double bottom = windowHeight - (windowHeight - kOverlayHeightShare * windowHeight) / 2;
    const bool opening = isHidden() && height > 0;
    setGeometry((_window->width() - kWidth) / 2, int(std::lround(bottom - height)), kWidth,
                int(std::lround(height)));
    if (opening) {
        _glass->setBackdrop(_window, snapshotBeneath(_window, this));
    }
    setVisible(height > 0);
}

bool ShortcutOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        if (isVisible()) {
            _glass->setBackdrop(_window, snapshotBeneath(_window, this));
        }
        _place();
    }
    return false;
}

void ShortcutOverlay::_onFocusChanged(QWidget* now) {
    // No focus widget at all means the window went inactive; the focus comes back with it.
    if (now == nullptr) {
        return;
    }
    const bool holds = now == this || isAncestorOf(now);
    if (holds == _holdsFocus) {
        return;
    }
    _holdsFocus = holds;
    printLine(holds ? QStringLiteral("true") : QStringLiteral("false"));
    if (!holds) {
        refresh();
    }
}
