#pragma once
// The host editor's body: the menu of its four tabs on the left and the selected tab on the
// right. A change of tab discards the tab that is left and builds the chosen one anew, so a
// stored host's basic fields are filled again on every return to them.

#include <QWidget>

#include <memory>

class AddLogic;
class QPushButton;
class QVBoxLayout;

class AddPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuWidth = 150;
    static constexpr qreal kRadius = 12;

    explicit AddPage(QWidget* parent = nullptr);

    QPushButton* menuEntry(int tab) const;
    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTab();
    void markEntries();

    std::shared_ptr<AddLogic> _logic;
    QList<std::pair<int, QPushButton*>> _entries;
    QVBoxLayout* _contentArea;
    QWidget* _content = nullptr;
};
