/*
 * Keeps the two input widgets in step with the shared hosts state. A user's choice or typing is
 * written to the state; changes of the stored groups or of the group filter come back through
 * fillGroups and showGroupFilter, which block the combo box's signals meanwhile. Each combo item
 * carries its group id as data, so the selection is found by id and not by row. The keyword field
 * reads the state once, at construction, and only writes to it afterwards.
 */
#include "view/desktop/hosts/search_bar.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr int kGroupFilterWidth = 180;

// The group's colour without its alpha: the list shows every dot opaque.
QIcon opaqueDot(const QString& argb, qreal devicePixelRatio) {
    // A colour text that does not parse gives the theme's primary colour.
    QColor color = parseColorText(argb).value_or(currentAppTheme().primaryColor);
    color.setAlpha(255);
    // The dot is drawn in device pixels: 12 at a ratio of 1.25 gives 15, and 15.6 at 1.3 is
    // rounded up to 16.
    const int pixels = static_cast<int>(std::ceil(SearchBar::kGroupDotSize * devicePixelRatio));
    QPixmap dot(pixels, pixels);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, pixels, pixels));
    painter.end();
    // Set after the painting: with the ratio already at 1.25 the painter would scale the 15-pixel
    // circle to 18.75 and the pixmap would cut it.
    dot.setDevicePixelRatio(devicePixelRatio);
    return QIcon(dot);
}

}  // namespace

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent),
      _groupService(InstanceRegistry::findOrPut<GroupServiceLogic>()),
      _state(InstanceRegistry::findOrPut<HostsLogic>()->state),
      _groupFilter(new QComboBox(this)),
      _keywordField(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    _groupFilter->setObjectName(QStringLiteral("groupFilter"));
    _groupFilter->setPlaceholderText(QStringLiteral("全部分组"));
    _groupFilter->setFixedWidth(kGroupFilterWidth);
    _groupFilter->setIconSize(QSize(kGroupDotSize, kGroupDotSize));
    _groupFilter->setFrame(false);
    _groupFilter->setCursor(Qt::PointingHandCursor);
    row->addWidget(_groupFilter);

    const AppTheme theme = currentAppTheme();
    _keywordField->setObjectName(QStringLiteral("keywordField"));
    _keywordField->setPlaceholderText(QStringLiteral("可通过任意关键字/IP/备注模糊搜索主机"));
    _keywordField->addAction(coloredIcon(AppIcon::Search, theme.textField.hintColor),
                             QLineEdit::LeadingPosition);
    // Set before textChanged is connected, so restoring the text writes nothing back.
    _keywordField->setText(_state->searchController.get());
    row->addWidget(_keywordField, 1);

    fillGroups();
    connect(&_groupService->state().groups, &ObservableSignal::changed, this,
            &SearchBar::fillGroups);
    connect(&_state->groupFilter, &ObservableSignal::changed, this, &SearchBar::showGroupFilter);
    // Qt emits activated for the user's choices and not for setCurrentIndex, so showing the
    // state's filter does not set it again.
    connect(_groupFilter, &QComboBox::activated, this, [this](int index) {
        _state->groupFilter.set(_groupFilter->itemData(index).toString());
    });
    connect(_keywordField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The raw text is kept beside the keyword so that a new bar shows it as typed: " web "
        // stays so here, while the keyword becomes "web".
        _state->searchController.set(text);
        _state->keyword.set(text.trimmed());
    });
}

void SearchBar::fillGroups() {
    // Clearing and refilling move the current index, which listeners must not take for a choice;
    // showGroupFilter then selects the state's id again. Its own blocker restores the blocked
    // state it found, so this one stays in force.
    const QSignalBlocker quiet(_groupFilter);
    _groupFilter->clear();
    _groupFilter->addItem(coloredIcon(AppIcon::Filter, NamedColors::grey, kGroupDotSize),
                          QStringLiteral("全部分组"), kAllGroups);
    _groupFilter->setItemData(0, NamedColors::grey, Qt::ForegroundRole);
    for (const std::shared_ptr<GroupModel>& group : _groupService->state().groups.get()) {
        _groupFilter->addItem(opaqueDot(group->color, devicePixelRatioF()), group->name, group->id);
    }
    showGroupFilter();
}

// An id not in the list gives index -1, which selects nothing; the filter in the state is left
// unchanged.
void SearchBar::showGroupFilter() {
    const QSignalBlocker quiet(_groupFilter);
    // A filter naming a group that is gone shows the hint.
    _groupFilter->setCurrentIndex(_groupFilter->findData(_state->groupFilter.get()));
}
