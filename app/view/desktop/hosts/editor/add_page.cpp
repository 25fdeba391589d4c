/*
 * Shows a menu of tabs beside the content of the selected one. The selection is kept in the shared
 * AddLogic, not in the page: a click only asks the logic to change tab, and the logic's signal
 * then makes the page rebuild the content and mark the menu. A tab change made elsewhere therefore
 * has the same effect as a click. The page looks the logic up without creating it and uses it
 * unchecked, so it has to be registered before the page is built.
 */
#include "view/desktop/hosts/editor/add_page.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/hosts/add_logic.h"
#include "view/common/theme/surface_colors.h"
#include "view/desktop/hosts/editor/basic_info_content.h"
#include "view/desktop/hosts/editor/certificate_content.h"
#include "view/desktop/hosts/editor/form_fields.h"
#include "view/desktop/hosts/editor/groups_content.h"
#include "view/desktop/hosts/editor/term_content.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMenuEntryHeight = 40;

}  // namespace

AddPage::AddPage(QWidget* parent)
    : QWidget(parent), _logic(InstanceRegistry::find<AddLogic>()), _contentArea(new QVBoxLayout) {
    setObjectName(QStringLiteral("addPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto* menu = new QWidget(this);
    menu->setFixedWidth(kMenuWidth);
    auto* menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(0, 0, 0, 0);
    menuColumn->setSpacing(4);
    const auto addEntry = [&](int tab, const QString& text) {
        auto* entry = new QPushButton(text, menu);
        entry->setObjectName(QStringLiteral("addMenu%1").arg(tab));
        entry->setFlat(true);
        entry->setFixedHeight(kMenuEntryHeight);
        entry->setCursor(Qt::PointingHandCursor);
        connect(entry, &QPushButton::clicked, this, [this, tab] { _logic->changeTab(tab); });
        menuColumn->addWidget(entry);
        // Keeps the tab number with its button, so marking and lookup don't depend on the order of
        // the menu or on the divider in it.
        _entries.append({tab, entry});
    };
    addEntry(AddLogic::kBasicInfoTab, QStringLiteral("基本信息"));
    addEntry(AddLogic::kTermTab, QStringLiteral("终端设置"));
    auto* divider = new QFrame(menu);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    menuColumn->addWidget(divider);
    addEntry(AddLogic::kGroupsTab, QStringLiteral("分组管理"));
    addEntry(AddLogic::kCertificateTab, QStringLiteral("证书管理"));
    menuColumn->addStretch(1);
    row->addWidget(menu);

    _contentArea->setContentsMargins(0, 0, 0, 0);
    row->addLayout(_contentArea, 1);

    // The signal covers only later changes, so the constructor makes the same two calls itself for
    // the tab selected at the start.
    connect(&_logic->selectedTab, &ObservableSignal::changed, this, [this] {
        showTab();
        markEntries();
    });
    showTab();
    markEntries();
}

QPushButton* AddPage::menuEntry(int tab) const {
    for (const auto& [entryTab, entry] : _entries) {
        if (entryTab == tab) {
            return entry;
        }
    }
    // A tab number without an entry gives null, which callers have to expect.
    return nullptr;
}

void AddPage::showTab() {
    // Null on the first call, where delete does nothing. Later the old widget leaves the layout as
    // it is destroyed, so no separate removal is needed.
    delete _content;
    switch (_logic->selectedTab.get()) {
        case AddLogic::kBasicInfoTab:
            _content = new BasicInfoContent;
            break;
        case AddLogic::kTermTab:
            _content = new TermContent;
            break;
        case AddLogic::kGroupsTab:
            _content = new GroupsContent;
            break;
        // Takes the certificate tab and also any number the cases above don't name, so _content is
        // set on every path.
        default:
            _content = new CertificateContent;
            break;
    }
    _contentArea->addWidget(_content);
    // The former proxy was deleted with the old tab, so the focus has to be passed on to the new
    // one each time.
    setFocusProxy(_content);
}

void AddPage::markEntries() {
    for (const auto& [tab, entry] : _entries) {
        markMenuEntry(entry, tab == _logic->selectedTab.get());
    }
}

void AddPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(raisedSurface(currentAppTheme()));
    painter.drawRoundedRect(rect(), kRadius, kRadius);
}
