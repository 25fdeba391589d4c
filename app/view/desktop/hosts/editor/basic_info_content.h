#pragma once
// The host editor's "基本信息" tab: the form of a host's connection data and its two save
// buttons. Created anew on each visit, it fills the form from the stored host first; the
// form itself is rebuilt when the login kind, the group, the key or the lists of groups and
// keys change, so a group or key added on another tab is offered at once.

#include <QWidget>

#include <memory>

class AddLogic;
class QVBoxLayout;

class BasicInfoContent : public QWidget {
    Q_OBJECT
public:
    explicit BasicInfoContent(QWidget* parent = nullptr);

    // Runs the save; closes the editor once the host is stored.
    void saveHost(bool connect);

private:
    void scheduleBuild();
    void buildForm();

    std::shared_ptr<AddLogic> _logic;
    QVBoxLayout* _column;
    QWidget* _form = nullptr;
    bool _buildPending = false;
};
