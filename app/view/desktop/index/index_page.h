#pragma once
// The main layout: the side menu in a column whose width animates to menuWidth, beside the
// page area with the nested navigator. The menu keeps its 250-pixel layout while the
// column opens and closes, and shows as much of itself as the column is wide.

#include "core/index/index_logic.h"

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class IndexNavigator;
class MenuPage;

class IndexPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuAnimationMilliseconds = 300;

    explicit IndexPage(QWidget* parent = nullptr);

    IndexNavigator* navigator() const { return _navigator; }
    MenuPage* menu() const { return _menu; }
    QWidget* menuColumn() const { return _menuColumn; }
    bool closeMenuOnTerminal() const { return _closeMenuOnTerminal; }
    // The setting "term_auto_close_menu" as read once at set-up.
    void setCloseMenuOnTerminal(bool close);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void animateMenuColumn();
    void layoutChildren();

    std::shared_ptr<IndexState> _state;
    bool _closeMenuOnTerminal = false;
    int _columnWidth;
    QVariantAnimation _columnAnimation;
    QWidget* _menuColumn;
    MenuPage* _menu;
    IndexNavigator* _navigator;
};
