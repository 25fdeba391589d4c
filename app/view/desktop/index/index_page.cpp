/*
 * Sets the menu column and the navigator side by side and moves the border between them. A change
 * of menuWidth starts _columnAnimation, whose steps store _columnWidth, and layoutChildren places
 * the widgets from it. Separately, a detached coroutine reads one setting and passes it to the
 * navigator's route context, which holds false until then.
 */
#include "view/desktop/index/index_page.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "view/common/theme/easing.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/seams/frame_seams.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// The page is held by a QPointer because it may be deleted while the read is awaited. Without a
// reader or a value the setting stays false.
QCoro::Task<> readCloseMenuOnTerminal(QPointer<IndexPage> page) {
    const auto read = FrameSeams::termAutoCloseMenu();
    if (!read) {
        co_return;
    }
    const std::optional<bool> value = co_await read();
    if (value && page) {
        page->setCloseMenuOnTerminal(*value);
    }
}

}  // namespace

IndexPage::IndexPage(QWidget* parent)
    : QWidget(parent),
      _state(InstanceRegistry::findOrPut<IndexLogic>()->state),
      _columnWidth(static_cast<int>(std::lround(_state->menuWidth.get()))),
      _menuColumn(new QWidget(this)),
      _menu(new MenuPage(_menuColumn)),
      _navigator(new IndexNavigator({_state.get(), false}, this)) {
    // The navigator builds its first page in its own constructor, before this line, so
    // IndexLogic::navigate cannot reach it from there.
    _state->navigatorKey = _navigator;
    _columnAnimation.setDuration(kMenuAnimationMilliseconds);
    _columnAnimation.setEasingCurve(easeInOutCurve());
    connect(&_columnAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _columnWidth = v.toInt();
        layoutChildren();
    });
    connect(&_state->menuWidth, &ObservableSignal::changed, this, &IndexPage::animateMenuColumn);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
    runDetached(readCloseMenuOnTerminal(this));
}

void IndexPage::setCloseMenuOnTerminal(bool close) {
    _closeMenuOnTerminal = close;
    // Affects routes built from now on, not the page already showing.
    _navigator->setRouteContext({_state.get(), close});
}

void IndexPage::animateMenuColumn() {
    _columnAnimation.stop();
    // Starts from the width reached so far: reopening a column that has closed to 100 runs from
    // 100 to 250 without a jump.
    _columnAnimation.setStartValue(_columnWidth);
    _columnAnimation.setEndValue(static_cast<int>(std::lround(_state->menuWidth.get())));
    _columnAnimation.start();
}

void IndexPage::layoutChildren() {
    const double menuWidth = _state->menuWidth.get();
    // Closing sets menuWidth to 0 at once while _columnWidth still shrinks, so the open width
    // stands in and the menu is clipped, not squeezed.
    const int menuLayoutWidth =
        static_cast<int>(std::lround(menuWidth > 0 ? menuWidth : kMenuOpenWidth));
    _menuColumn->setGeometry(0, 0, _columnWidth, height());
    _menu->setGeometry(0, 0, menuLayoutWidth, height());
    _navigator->setGeometry(_columnWidth, 0, std::max(0, width() - _columnWidth), height());
}

void IndexPage::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void IndexPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}
