#pragma once
// The side menu: the product header, a search field and the items that switch pages. The
// terminal item shows only while the terminal workspace has a tab in either pane. Below
// the items the notice and user cards take their places. The menu also hosts the AI
// panel, laid over its window once the menu has first been shown; the AI item and any
// non-empty question of the AI state open it.

#include "core/common/json.h"
#include "view/desktop/menu/menu_item.h"

#include <QCoroTask>

#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <optional>

class ActiveStatusServiceLogic;
class AiPanel;
class AiState;
class IndexLogic;
class MenuLogic;
class NoticeCard;
class TermState;
class UserCard;
class UserServiceLogic;

class MenuPage : public QWidget {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent = nullptr);

    // The items in their order on screen, shown or not.
    const QList<MenuItem*>& items() const { return _items; }
    MenuItem* item(const QString& key) const;
    QLineEdit* searchField() const { return _search; }
    NoticeCard* noticeCard() const { return _noticeCard; }
    UserCard* userCard() const { return _userCard; }
    // Null until the menu has first been shown.
    AiPanel* aiPanel() const { return _aiPanel; }

    // The menu items' table: label key, key, icon, route or not, badge.
    static const QList<MenuEntry>& itemEntries();

signals:
    // The AI item was tapped.
    void aiPanelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void onItemTapped(const QString& key);
    void showTermItemByTabs();
    void retranslate();
    void insertAiPanel();
    void openAiPanel();
    QCoro::Task<> loadNotice();
    void showNotice();
    void showUser();
    void onUserTapped();

    std::shared_ptr<TermState> _termState;
    std::shared_ptr<MenuLogic> _menuLogic;
    std::shared_ptr<IndexLogic> _indexLogic;
    std::shared_ptr<AiState> _aiState;
    std::shared_ptr<UserServiceLogic> _userService;
    std::shared_ptr<ActiveStatusServiceLogic> _activeStatus;
    // The "data" object of the latest notice; nothing until it has been loaded.
    std::optional<OrderedJson> _notice;
    QList<MenuItem*> _items;
    QLineEdit* _search;
    NoticeCard* _noticeCard;
    UserCard* _userCard;
    class QLabel* _logo = nullptr;
    AiPanel* _aiPanel = nullptr;
    bool _aiPanelPending = false;
};
