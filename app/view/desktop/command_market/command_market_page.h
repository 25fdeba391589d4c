#pragma once
// The command market page (route "/command_market"): the title, the search box, the
// category buttons, one page of entries as cards and the page buttons, drawn from the
// shared market state, which outlives the page (so a return shows the last page, category
// and entries, scrolled where they were left; the search box, though, starts empty).

#include <QWidget>

#include <memory>

class CommandMarketLogic;
class CommandMarketState;
class CommandServiceLogic;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class UserServiceLogic;

class CommandMarketPage : public QWidget {
    Q_OBJECT
public:
    explicit CommandMarketPage(QWidget* parent = nullptr);
    ~CommandMarketPage() override;

    QLineEdit* searchBox() const { return _searchBox; }
    // The category buttons, the page buttons (and "..." labels) in their rows, left to right.
    QList<QPushButton*> categoryButtons() const;
    QStringList pageRow() const;
    QPushButton* pageButton(int64_t page) const;
    QScrollArea* list() const { return _list; }
    // The ring shown alone while an empty list loads.
    QWidget* loadingView() const { return _loadingView; }
    QWidget* listLoadingRow() const { return _listLoadingRow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _buildSearchBox();
    void _buildCategoryList();
    void _buildCommandMarketList();
    void _buildPaginationControls();
    QPushButton* _buildPageButton(int64_t page);
    void _showListOrLoading();
    void _keepListScroll();

    const std::shared_ptr<CommandMarketLogic> _logic;
    const std::shared_ptr<UserServiceLogic> _userServiceLogic;
    const std::shared_ptr<CommandServiceLogic> _commandServiceLogic;
    const std::shared_ptr<CommandMarketState> _state;
    QLabel* _title;
    QLineEdit* _searchBox;
    QHBoxLayout* _categories;
    QStackedWidget* _content;
    QWidget* _loadingView;
    QScrollArea* _list;
    QVBoxLayout* _items;
    QWidget* _listLoadingRow;
    QHBoxLayout* _pages;
    QMetaObject::Connection _scrollFollow;
    QMetaObject::Connection _scrollReturn;
};
