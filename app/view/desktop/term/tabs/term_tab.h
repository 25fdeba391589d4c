#pragma once
// The tab strip above one pane of the terminal page: on the left pane the button that shows
// or hides the side menu, then the button of the quick-connect list, then one chip per tab
// of the pane in tab order, flowing onto further lines and scrolling when they overflow.
// A chip selects its tab; its close button closes it and, once both panes are empty, goes
// back to the hosts page with the side menu shown; its menu (right button) runs the
// workspace's tab operations and never leaves the page.
//
// The strip is drawn again whenever the pane's tabs or current key, the side panel's width
// or the side menu's width change; every chip then starts without the pointer over it.

#include <QWidget>

#include <memory>

class FlowLayout;
class IndexState;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class TermLogic;
class TermState;

class TermTab : public QWidget {
    Q_OBJECT
public:
    // `pane` 0 is the left pane, any other value the right.
    explicit TermTab(int pane, QWidget* parent = nullptr);

    const int pane;

    // The menu entries of a chip of this pane, in order.
    QStringList menuLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _rebuild();
    void _fitChipArea();
    void _closeWithButton(const QString& id);
    void _showRightClickMenu(const QString& id, QPoint globalPosition);

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<TermState> _state;
    const std::shared_ptr<IndexState> _index;
    QHBoxLayout* _row;
    QToolButton* _menuButton = nullptr;
    QToolButton* _addButton;
    QScrollArea* _chipArea;
    QWidget* _chips = nullptr;
};
