/*
 * Lays out the hosts page and ties its controls to state shared through the registry. A click on
 * the sync switch and the stored setting both go through openSync, whose change signal leads to
 * onOpenSyncChanged, which moves the switch and may show a toast. Loading and storing the setting
 * run as detached coroutines, so the page never waits for them. A change of the stored hosts makes
 * showTableOrEmpty choose between the two pages of the stack.
 */
#include "view/desktop/hosts/hosts_page.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/hosts/hosts_logic.h"
#include "core/http/http_service.h"
#include "core/i18n/messages.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/hosts/cloud/cloud_download.h"
#include "view/desktop/hosts/cloud/sync_switch.h"
#include "view/desktop/hosts/host_editor_road.h"
#include "view/desktop/hosts/host_empty.h"
#include "view/desktop/hosts/hosts_table.h"
#include "view/desktop/hosts/search_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kOpenSyncSetting = QStringLiteral("open_sync");
constexpr int kMaxSyncToasts = 2;
constexpr int kPageTitlePixelSize = 22;
constexpr int kLinkPixelSize = 14;
constexpr int kSwitchLabelPixelSize = 13;

QPushButton* link(const QString& text, const QColor& color, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("textButton", true);
    button->setCursor(Qt::PointingHandCursor);
    // name() writes the colour as #rrggbb without its alpha, so callers should pass opaque
    // colours.
    button->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(color.name()).arg(kLinkPixelSize));
    return button;
}

// The stored "open_sync", when there is one, becomes the switch's position.
QCoro::Task<> loadOpenSync(std::shared_ptr<ConfigServiceLogic> configs,
                           std::shared_ptr<HostsState> state) {
    // The arguments are taken by value, so the coroutine keeps the service and the state alive
    // even when the page is gone before the load ends.
    QCoro::Task<std::shared_ptr<ConfigItem>> loading = configs->loadConfig(kOpenSyncSetting);
    const std::shared_ptr<ConfigItem> item = co_await std::move(loading);
    // A missing setting, or one that holds no boolean, leaves openSync as it is.
    if (item) {
        if (const std::optional<bool> value = item->boolValue()) {
            state->openSync.set(*value);
        }
    }
}

// The switch moves at once; the setting follows when it is stored.
QCoro::Task<> storeOpenSync(std::shared_ptr<ConfigServiceLogic> configs, bool value) {
    QCoro::Task<std::shared_ptr<ConfigItem>> loading = configs->loadConfig(kOpenSyncSetting);
    const std::shared_ptr<ConfigItem> stored = co_await std::move(loading);
    // The value is written just over an existing setting; with none stored, the switch still moves
    // but nothing is saved.
    if (stored) {
        co_await configs->updateConfig(kOpenSyncSetting, vesk::Value(value));
    }
}

}  // namespace

// Members are initialized in the order of their declaration, so _content must stay declared before
// _table and _empty, which take it as their parent.
HostsPage::HostsPage(QWidget* parent)
    : QWidget(parent),
      _hostsLogic(InstanceRegistry::findOrPut<HostsLogic>()),
      _hostService(InstanceRegistry::findOrPut<HostServiceLogic>()),
      _configService(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _title(new QLabel(this)),
      _addButton(new QPushButton(QStringLiteral("添加主机"), this)),
      _searchBar(new SearchBar(this)),
      _content(new QStackedWidget(this)),
      _table(new HostsTable(_content)),
      _empty(new HostEmpty(_content)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 48, 24, 16);
    column->setSpacing(14);

    _title->setObjectName(QStringLiteral("hostsTitle"));
    QFont titleFont = _title->font();
    titleFont.setPixelSize(kPageTitlePixelSize);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    column->addWidget(_title);
    // Creates _syncSwitch, which is null until then; the lines at the end of this constructor and
    // onOpenSyncChanged use it.
    column->addWidget(buildCloudRow());

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(12);
    searchRow->addWidget(_searchBar, 1);
    _addButton->setObjectName(QStringLiteral("addHostButton"));
    _addButton->setIcon(coloredIcon(AppIcon::Add, currentAppTheme().raisedButton.foreground, 18));
    _addButton->setCursor(Qt::PointingHandCursor);
    searchRow->addWidget(_addButton);
    column->addLayout(searchRow);

    _content->addWidget(_table);
    _content->addWidget(_empty);
    column->addWidget(_content, 1);

    connect(_addButton, &QPushButton::clicked, this, [] { openHostEditor(nullptr); });
    connect(&_hostService->state().hosts, &ObservableSignal::changed, this,
            &HostsPage::showTableOrEmpty);
    connect(&currentLocale(), &ObservableSignal::changed, this,
            [this] { _title->setText(translate(QStringLiteral("主机列表"))); });
    // paintEvent reads the theme each time it runs, so a repaint is enough to give the background
    // its new colour.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
    // The connection above covers later changes of the locale; the first title has to be set here.
    _title->setText(translate(QStringLiteral("主机列表")));
    // Likewise for the hosts: they may have been loaded before this page existed, and then no
    // signal comes to choose the view.
    showTableOrEmpty();

    // Listening first: a stored true shows the toast once on the first showing.
    connect(&_hostsLogic->state->openSync, &ObservableSignal::changed, this,
            &HostsPage::onOpenSyncChanged);
    // The state may outlive a page, so a new switch takes over the position already held there
    // before the stored one arrives.
    _syncSwitch->setChecked(_hostsLogic->state->openSync.get());
    runDetached(loadOpenSync(_configService, _hostsLogic->state));
}

QWidget* HostsPage::buildCloudRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _syncSwitch = new SyncSwitch(row);
    _syncSwitch->setObjectName(QStringLiteral("autoSyncSwitch"));
    layout->addWidget(_syncSwitch);
    auto* label = new QLabel(QStringLiteral("自动同步"), row);
    QFont font = label->font();
    font.setPixelSize(kSwitchLabelPixelSize);
    label->setFont(font);
    layout->addWidget(label);
    layout->addSpacing(16);
    _uploadLink = link(QStringLiteral("同步至云端"), currentAppTheme().scheme.secondary, row);
    _uploadLink->setObjectName(QStringLiteral("uploadLink"));
    layout->addWidget(_uploadLink);
    _downloadLink = link(QStringLiteral("从云端下载"), NamedColors::blue, row);
    _downloadLink->setObjectName(QStringLiteral("downloadLink"));
    layout->addWidget(_downloadLink);
    layout->addStretch(1);

    // Bound to clicked, so what is stored is the user's own choice and not each move that
    // setChecked makes.
    connect(_syncSwitch, &SyncSwitch::clicked, this, [this](bool on) {
        // The state goes first: its signal updates the switch and the toast without waiting for
        // the setting to be stored.
        _hostsLogic->state->openSync.set(on);
        runDetached(storeOpenSync(_configService, on));
    });
    connect(_uploadLink, &QPushButton::clicked, this,
            [] { runDetached(httpService().autoSync()); });
    // Passing the page as context ends the connection with it, although the target is a free
    // function.
    connect(_downloadLink, &QPushButton::clicked, this, &openCloudDownload);
    return row;
}

void HostsPage::onOpenSyncChanged() {
    const bool on = _hostsLogic->state->openSync.get();
    // After a click the switch already stands there; this matters when the value came from the
    // stored setting.
    _syncSwitch->setChecked(on);
    // Turning the switch on three times shows two toasts: the count goes 0, 1, 2, and at 2 the
    // test fails while the switch still moves. Turning it off neither shows a toast nor counts.
    if (on && _syncToastCount < kMaxSyncToasts) {
        ++_syncToastCount;
        showToastFlat(QStringLiteral("自动同步已开启"),
                      QStringLiteral("主机、笔记、命令等相关信息将会根据设置中的配置自动加密同步"),
                      ToastKind::Success);
    }
}

void HostsPage::showTableOrEmpty() {
    // Asks the service's whole list, not the table's filtered rows, so a search without hits keeps
    // the table. The casts are needed because the two pointer types have no common type for the
    // conditional operator.
    _content->setCurrentWidget(_hostService->state().hosts.isEmpty()
                                   ? static_cast<QWidget*>(_empty)
                                   : static_cast<QWidget*>(_table));
}

void HostsPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}
