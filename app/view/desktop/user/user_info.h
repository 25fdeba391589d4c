#pragma once
// The user-information view, the content of the signed-in user card's dialog. So far it
// offers only the way to the login page: it selects the menu key "login", shows the login
// page and closes its dialog.

#include <QWidget>

class UserInfo : public QWidget {
    Q_OBJECT
public:
    explicit UserInfo(QWidget* parent = nullptr);

    void goToLogin();
};
