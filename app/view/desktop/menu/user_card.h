#pragma once
// The card with the signed-in user at the bottom of the side menu: a round avatar showing
// "SSH" beside the user's name, or "访客用户" above "目前为注销状态" while nobody is
// signed in. A tap takes a guest to the login page and shows a signed-in user's
// information in a dialog.

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

class UserCard : public QWidget {
    Q_OBJECT
public:
    explicit UserCard(QWidget* parent = nullptr);

    // The signed-in user's name, or nothing for a guest.
    void setUserName(std::optional<QString> name);
    bool isGuest() const { return !_name; }

    QString title() const;
    QString subtitle() const;

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<QString> _name;
    QLabel* _title;
    QLabel* _subtitle;
};

// Opens the dialog with the user-information view.
void showUserInfoDialog();
