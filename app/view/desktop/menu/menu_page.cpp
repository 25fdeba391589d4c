/*
 * Builds the side menu and ties it to the logic objects taken from the instance registry. Each
 * show function copies current state into a widget; it runs once at the end of the constructor and
 * again when its signal fires. Taps go the other way, to the menu selection and page navigation,
 * or to the AI panel. The notice arrives from a detached request and is combined with the stored
 * read mark, whichever of the two comes first.
 */
#include "view/desktop/menu/menu_page.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/i18n/messages.h"
#include "core/index/index_logic.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "core/term/term_logic.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/menu/ai_panel.h"
#include "view/desktop/menu/notice_card.h"
#include "view/desktop/menu/user_card.h"
#include "view/desktop/seams/frame_seams.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 32;

QPixmap logoPixmap(qreal devicePixelRatio) {
    const QString path = isDarkThemeModel() ? QStringLiteral(":/static/img/svg/logo_white.svg")
                                            : QStringLiteral(":/static/img/svg/logo_black.svg");
    // Rendered at device resolution: at a ratio of 1.5 the pixmap is 48 pixels wide, and setting
    // the ratio below makes it take up 32 in the layout.
    const int pixels = static_cast<int>(kLogoSize * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(path).render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    // Set only after painting. A ratio set earlier would scale the painter's coordinates too, and
    // the 48 pixel target would run past the pixmap's edge.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace

// The keys are more than names: a route item's key becomes its path, and "term" is looked up by
// showTermItemByTabs(). The list is static, so the returned reference stays valid.
const QList<MenuEntry>& MenuPage::itemEntries() {
    static const QList<MenuEntry> entries = {
        {QStringLiteral("主机列表"), QStringLiteral("hosts"), AppIcon::Dashboard, true, false},
        {QStringLiteral("终端"), QStringLiteral("term"), AppIcon::Terminal, true, false},
        {QStringLiteral("AI助手"), QStringLiteral("ai"), AppIcon::Blur, false, false},
        {QStringLiteral("笔记"), QStringLiteral("note"), AppIcon::NoteEditing, true, true},
        {QStringLiteral("命令市场"), QStringLiteral("command_market"), AppIcon::LightBulb, true,
         false},
        {QStringLiteral("设置"), QStringLiteral("setting"), AppIcon::Settings, true, false},
    };
    return entries;
}

MenuPage::MenuPage(QWidget* parent)
    : QWidget(parent),
      _termState(InstanceRegistry::findOrPut<TermLogic>()->state),
      _menuLogic(InstanceRegistry::findOrPut<MenuLogic>()),
      _indexLogic(InstanceRegistry::findOrPut<IndexLogic>()),
      _aiState(InstanceRegistry::findOrPut<AiLogic>()->state),
      _userService(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _activeStatus(InstanceRegistry::findOrPut<ActiveStatusServiceLogic>()),
      _search(new QLineEdit(this)),
      _noticeCard(new NoticeCard(this)),
      _userCard(new UserCard(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    column->addWidget(buildHeader());

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 4, 12, 8);
    _search->setObjectName(QStringLiteral("menuSearch"));
    _search->addAction(coloredIcon(AppIcon::Search, currentAppTheme().textField.hintColor),
                       QLineEdit::LeadingPosition);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);

    for (const MenuEntry& entry : itemEntries()) {
        auto* item = new MenuItem(entry, _menuLogic->state, this);
        connect(item, &MenuItem::tapped, this, &MenuPage::onItemTapped);
        column->addWidget(item);
        _items.append(item);
    }
    column->addStretch(1);
    auto* cards = new QVBoxLayout;
    cards->setContentsMargins(12, 0, 12, 0);
    cards->setSpacing(8);
    cards->addWidget(_noticeCard);
    cards->addWidget(_userCard);
    column->addLayout(cards);

    connect(&_termState->leftTabs, &ObservableSignal::changed, this, &MenuPage::showTermItemByTabs);
    connect(&_termState->rightTabs, &ObservableSignal::changed, this,
            &MenuPage::showTermItemByTabs);
    connect(&currentLocale(), &ObservableSignal::changed, this, &MenuPage::retranslate);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, [this] {
        _logo->setPixmap(logoPixmap(devicePixelRatioF()));
        update();
    });
    // The tap handler only emits the signal, and this connection does the opening, so any emitter
    // of aiPanelRequested() gets the same result.
    connect(this, &MenuPage::aiPanelRequested, this, &MenuPage::openAiPanel);
    connect(&_aiState->question, &ObservableSignal::changed, this, [this] {
        if (!_aiState->question.get().isEmpty()) {
            openAiPanel();
        }
    });
    connect(&_activeStatus->state().status, &ObservableSignal::changed, this,
            &MenuPage::showNotice);
    connect(_noticeCard, &NoticeCard::dismissed, this,
            [this](const QString& id) { runDetached(_activeStatus->noticeRead(id)); });
    connect(&_userService->state().user, &ObservableSignal::changed, this, &MenuPage::showUser);
    connect(_userCard, &UserCard::tapped, this, &MenuPage::onUserTapped);
    // Signals report later changes only, so the present state is applied by hand. This must follow
    // the item loop, because showTermItemByTabs() uses the "term" item without a null check.
    showTermItemByTabs();
    showNotice();
    showUser();
    retranslate();
    runDetached(loadNotice());
}

QCoro::Task<> MenuPage::loadNotice() {
    const auto request = FrameSeams::latestNotice();
    if (!request) {
        co_return;
    }
    // The page may be destroyed while the reply is awaited. The pointer then turns null, so after
    // the wait members are reached only through self, once it has been checked.
    QPointer<MenuPage> self(this);
    const std::optional<OrderedJson> reply = co_await request();
    // A reply without "success" counts as failed. After a failed reply _notice keeps its value,
    // and the card stays as it was.
    if (!self || !reply || !reply->is_object() || reply->value("success", false) != true) {
        co_return;
    }
    const auto data = reply->find("data");
    if (data != reply->end() && data->is_object()) {
        self->_notice = *data;
        self->showNotice();
    }
}

void MenuPage::showNotice() {
    const std::shared_ptr<ActiveStatusModel> status = _activeStatus->state().status.get();
    // Without a status record there is no last read id, which the card takes as nothing read yet.
    _noticeCard->setNotice(_notice, status ? status->noticeRead : std::nullopt);
}

void MenuPage::showUser() {
    const std::shared_ptr<UserModel> user = _userService->state().user.get();
    // Two cases are kept apart: no user gives nothing and shows the guest card, while a user
    // without a name gives an empty string and still counts as signed in.
    _userCard->setUserName(user ? std::optional(user->name.value_or(QString())) : std::nullopt);
}

void MenuPage::onUserTapped() {
    if (_userService->isLogin()) {
        showUserInfoDialog();
        return;
    }
    // "login" is not a key in itemEntries(), so no item of the menu matches this selection.
    _menuLogic->selectMenu(QStringLiteral("login"));
    _indexLogic->navigate(QStringLiteral("/login"));
}

void MenuPage::showEvent(QShowEvent*) {
    // The menu can be shown many times. The pending flag stops a second timer from being queued
    // before the first has run, and the pointer covers the time after that.
    if (_aiPanel == nullptr && !_aiPanelPending) {
        // Once the first frame is drawn, so that the panel lies above every page.
        _aiPanelPending = true;
        QTimer::singleShot(0, this, &MenuPage::insertAiPanel);
    }
}

void MenuPage::insertAiPanel() {
    // Both the timer and openAiPanel() come here. If a question arrives before the timer fires,
    // the panel is built at once and the timer's later call does nothing, so there is one panel
    // per page.
    if (_aiPanel == nullptr) {
        _aiPanel = new AiPanel(window());
    }
}

void MenuPage::openAiPanel() {
    insertAiPanel();
    _aiPanel->open();
}

// Hidden items are found too, which lets the terminal item be shown again. An unknown key gives
// null.
MenuItem* MenuPage::item(const QString& key) const {
    for (MenuItem* candidate : _items) {
        if (candidate->entry().key == key) {
            return candidate;
        }
    }
    return nullptr;
}

QWidget* MenuPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 8, 12, 8);
    row->setSpacing(10);
    _logo = new QLabel(header);
    _logo->setObjectName(QStringLiteral("menuLogo"));
    _logo->setPixmap(logoPixmap(devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("Korvane"), header);
    name->setObjectName(QStringLiteral("menuProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(20);
    name->setFont(bold);
    row->addWidget(_logo);
    row->addWidget(name);
    row->addStretch();
    return header;
}

void MenuPage::onItemTapped(const QString& key) {
    const MenuItem* tapped = item(key);
    if (tapped == nullptr) {
        return;
    }
    // Checked before the selection changes: the AI item opens a panel over the current page, so
    // that page's item stays selected.
    if (!tapped->entry().isRoute) {
        emit aiPanelRequested();
        return;
    }
    _menuLogic->selectMenu(key);
    // The path is the key behind a slash, so "hosts" leads to "/hosts".
    _indexLogic->navigate("/" + key);
}

void MenuPage::showTermItemByTabs() {
    item(QStringLiteral("term"))->setVisible(_termState->hasTabs());
}

void MenuPage::retranslate() {
    // The menu items need nothing here, as they look up their labels while painting and repaint on
    // the same locale signal.
    _search->setPlaceholderText(translate(QStringLiteral("搜索")));
}

void MenuPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scheme.background);
}
