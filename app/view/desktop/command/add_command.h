#pragma once
// The command editor dialog: a side menu of "添加命令" and "分组管理" and the chosen tab
// beside it. A change of tab discards the tab that is left and builds the chosen one anew.

#include <QWidget>

#include <memory>

class CommandLogic;
class QPushButton;
class QVBoxLayout;

class AddCommand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuWidth = 150;
    static constexpr qreal kRadius = 12;

    explicit AddCommand(QWidget* parent = nullptr);

    QPushButton* menuEntry(int index) const { return _entries.value(index); }
    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* buildMenuItem(const QString& title, int index, QWidget* menu);
    void _showTab();

    const std::shared_ptr<CommandLogic> _logic;
    QList<QPushButton*> _entries;
    QVBoxLayout* _contentArea;
    QWidget* _content = nullptr;
};
