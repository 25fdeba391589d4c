/*
 * Shows one panel beside the terminal and animates its width. A change of the left pane's tabs,
 * the panel width or the panel kind runs _followWidth(), which moves _shownWidth towards the
 * target, and then _rebuildContent(), which keeps, redirects or replaces the content. Both paths
 * end in _layOut(), the one place that turns _shownWidth into geometry. The content sits inside
 * _clip, which is as wide as the part uncovered so far.
 */
#include "view/desktop/term/side_panel/side_panel.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/term/term_state.h"
#include "view/common/theme/easing.h"
#include "view/desktop/command/command_page.h"
#include "view/desktop/monitor/cpu_info_widget.h"
#include "view/desktop/sftp/sftp_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Each kind's panel; any other kind asks for one to be chosen.
QWidget* panelContent(int64_t kind, const std::shared_ptr<TermModel>& tab, QWidget* parent) {
    // `kind` may hold a number that no enumerator has; the default branch takes it.
    switch (PanelKind(kind)) {
        case PanelKind::Monitor:
            return new CpuInfoWidget(tab, parent);
        case PanelKind::Sftp:
            return new SftpWidget(tab, parent);
        case PanelKind::QuickCommand:
            return new CommandPage(parent);
        default:
            break;
    }
    const QString text = QStringLiteral("请选择一个视图类型");
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sidePanelText"));
    label->setAlignment(Qt::AlignCenter);
    // A card, so that the panel reads as one beside the terminal.
    const QColor card = currentAppTheme().chip.background;
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); "
                                        "border-radius: 12px; }")
                             .arg(card.red())
                             .arg(card.green())
                             .arg(card.blue())
                             .arg(card.alphaF()));
    return label;
}

}  // namespace

SidePanel::SidePanel(std::shared_ptr<TermState> state, QWidget* parent)
    : QWidget(parent), _state(std::move(state)), _clip(new QWidget(this)) {
    setObjectName(QStringLiteral("sidePanel"));
    _clip->setObjectName(QStringLiteral("sidePanelClip"));
    _animation.setDuration(kAnimationMilliseconds);
    _animation.setEasingCurve(easeInOutCurve());
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shownWidth = value.toDouble();
        _layOut();
    });
    for (ObservableSignal* changes : std::initializer_list<ObservableSignal*>{
             &_state->leftTabs, &_state->leftCurrentKey, &_state->rightPanelWidth,
             &_state->rightPanelType}) {
        connect(changes, &ObservableSignal::changed, this, [this] {
            _followWidth();
            _rebuildContent();
        });
    }
    // The first width is set directly, so a panel that starts open doesn't animate.
    _shownWidth = targetWidth();
    _rebuildContent();
    _layOut();
}

double SidePanel::targetWidth() const {
    return _state->currentTab(0) ? _state->rightPanelWidth.get() : 0;
}

void SidePanel::_followWidth() {
    const double target = targetWidth();
    // A switch of tabs during an opening leaves the target the same. Starting over would give the
    // rest of the way a fresh 300 ms each time.
    if (target == _animation.endValue().toDouble() &&
        _animation.state() == QAbstractAnimation::Running) {
        return;
    }
    _animation.stop();
    if (target == _shownWidth) {
        // The panel width also decides the right margin and the content's width, so the layout may
        // change even when the shown width doesn't.
        _layOut();
        return;
    }
    // Starts from the width on screen, so closing halfway through an opening runs from, say, 200
    // to 0 without a jump.
    _animation.setStartValue(_shownWidth);
    _animation.setEndValue(target);
    _animation.start();
}

void SidePanel::_rebuildContent() {
    const std::shared_ptr<TermModel> tab = _state->currentTab(0);
    // -1 stands for no tab, whatever kind is selected.
    const int64_t kind = tab ? int64_t(_state->rightPanelType.get()) : -1;
    if (_content != nullptr && tab == _contentTab && kind == _contentKind) {
        return;
    }
    // The SFTP panel keeps its state across the left pane's tabs, and the monitor its card
    // and detail flags.
    if (auto* sftp = qobject_cast<SftpWidget*>(_content);
        sftp != nullptr && tab && kind == _contentKind) {
        // The return below skips the assignment further down; without this one the check at the
        // top would keep failing for this tab.
        _contentTab = tab;
        sftp->setTerm(tab);
        return;
    }
    if (auto* monitor = qobject_cast<CpuInfoWidget*>(_content);
        monitor != nullptr && tab && kind == _contentKind) {
        _contentTab = tab;
        monitor->setTab(tab);
        return;
    }
    if (_content != nullptr) {
        // deleteLater() waits for the event loop, so the old content is hidden now.
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    _contentTab = tab;
    _contentKind = kind;
    if (tab) {
        _content = panelContent(kind, tab, _clip);
    } else {
        // An empty label keeps _content non-null, so the check at the top also works without a
        // tab.
        _content = new QLabel(QString(), _clip);
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    _content->show();
    _layOut();
}

void SidePanel::_layOut() {
    const double open = _state->rightPanelWidth.get();
    const int shown = int(std::lround(_shownWidth));
    const int right = open != 0 ? kRight : 0;
    // This may resize the panel and come back here through resizeEvent(); the nested call asks for
    // the same width, so it ends there. Halfway to 350 the panel is 175 + 10 = 185 wide.
    setFixedWidth(shown + right);
    // A panel lower than 50 gets height 0, not a negative one.
    const int height = std::max(0, this->height() - kTop - kBottom);
    _clip->setGeometry(0, kTop, shown, height);
    if (_content != nullptr) {
        // On closing, the panel width is already 0 while _shownWidth still shrinks, so the content
        // takes the fixed width instead of collapsing at once.
        _content->setGeometry(0, 0, int(std::lround(open != 0 ? open : kClosedLayoutWidth)),
                              height);
    }
}

void SidePanel::resizeEvent(QResizeEvent*) {
    _layOut();
}
