#pragma once
// The user-information panel, the content of the signed-in user card's dialog: the
// account's name and e-mail address as stored when the panel opens, and "退出登录".
// Opening it refreshes the stored account from the service without waiting and without
// redrawing: a change shows at the next opening. Logging out is local: the stored account
// and its token go, the dialog closes and the page area shows a new login page.

#include <QCoroTask>
#include <QWidget>

#include <memory>

class IndexLogic;
class MenuLogic;
class QLabel;
class QPushButton;
class UserServiceLogic;
class UserState;

class UserInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 370;
    static constexpr int kHeight = 420;

    explicit UserInfo(QWidget* parent = nullptr);

    QString shownName() const;
    QString shownEmail() const;
    QPushButton* logoutButton() const { return _logout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> _logOut();

    std::shared_ptr<UserServiceLogic> _userService;
    std::shared_ptr<MenuLogic> _menuLogic;
    std::shared_ptr<IndexLogic> _indexLogic;
    QLabel* _name;
    QLabel* _email;
    QPushButton* _logout;
};
