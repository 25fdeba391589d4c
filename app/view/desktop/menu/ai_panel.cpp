/*
 * Shows the AI page in a tinted panel that slides up from the window's bottom right corner.
 * Opening, closing and resizing the window set a target height through setPanelHeight; the
 * animation then moves _shownHeight towards it, and place turns each value into geometry and
 * visibility. _panelHeight is the target and _shownHeight what is on screen, so the two differ
 * while a slide runs.
 */
#include "view/desktop/menu/ai_panel.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/blurred_panel.h"
#include "view/common/theme/easing.h"
#include "view/common/theme/surface_colors.h"
#include "view/desktop/ai/ai_page.h"

#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kPanelCornerRadius = 20;
constexpr int kInnerMargin = 8;

}  // namespace

QColor AiPanel::tint() {
    return pageTint({0.7, 0.2f}, {1.5, 0.8f});
}

AiPanel::AiPanel(QWidget* window)
    : QWidget(window), _window(window), _glass(new BlurredPanel(this, tint(), kPanelCornerRadius)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_glass);
    auto* content = new QVBoxLayout(_glass);
    content->setContentsMargins(kInnerMargin, kInnerMargin, kInnerMargin, kInnerMargin);
    auto* closeButton = new QToolButton(_glass);
    closeButton->setObjectName(QStringLiteral("aiPanelClose"));
    closeButton->setAutoRaise(true);
    closeButton->setIconSize(QSize(20, 20));
    closeButton->setCursor(Qt::PointingHandCursor);
    content->addWidget(closeButton, 0, Qt::AlignLeft);
    content->addWidget(new AiPage(_glass), 1);
    connect(closeButton, &QToolButton::clicked, this, &AiPanel::close);

    const auto followTheme = [this, closeButton] {
        _glass->setTint(tint());
        closeButton->setIcon(coloredIcon(AppIcon::Close, currentAppTheme().iconColor, 20));
    };
    followTheme();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, followTheme);

    _animation.setDuration(kAnimationMilliseconds);
    _animation.setEasingCurve(easeInOutCurve());
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shownHeight = value.toInt();
        place();
    });
    _window->installEventFilter(this);
    // Above every page; what opens later (dialogs, toasts) lies above the panel.
    raise();
    place();
}

void AiPanel::open() {
    // With this as the context object, the pending call is dropped if the panel is destroyed
    // first.
    QTimer::singleShot(kOpenDelayMilliseconds, this, [this] {
        // A panel that is still partly up keeps the backdrop it has.
        if (_shownHeight == 0) {
            refreshBackdrop();
        }
        setPanelHeight(kHeightShare * _window->height());
    });
}

// Hides QWidget::close by name: no close event is sent, and place hides the panel once the height
// reaches 0.
void AiPanel::close() {
    setPanelHeight(0);
}

void AiPanel::setPanelHeight(double height) {
    _panelHeight = height;
    _animation.stop();
    // Starts from the height now on screen, so a slide reversed midway does not jump: closed at
    // 300, it runs from 300 to 0.
    _animation.setStartValue(_shownHeight);
    _animation.setEndValue(static_cast<int>(std::lround(height)));
    _animation.start();
}

void AiPanel::place() {
    setVisible(_shownHeight > 0);
    // The bottom edge stays on the window's: in a window 1000 high, a shown height of 300 puts the
    // top at 700.
    setGeometry(_window->width() - kWidth, _window->height() - _shownHeight, kWidth, _shownHeight);
}

void AiPanel::refreshBackdrop() {
    _glass->setBackdrop(_window, snapshotBeneath(_window, this));
}

bool AiPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        // Tests the target, not the shown height, so a resize does not reopen a panel that is
        // closing.
        if (_panelHeight > 0) {
            refreshBackdrop();
            setPanelHeight(kHeightShare * _window->height());
        }
        place();
    }
    return false;
}
