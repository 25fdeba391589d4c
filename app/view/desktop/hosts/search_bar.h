#pragma once
// The hosts page's search bar: the group filter (all groups, then each host group with its
// colour as an opaque dot) and the keyword field. Both write HostsState: the filter its
// group id, the field its text and the trimmed keyword.

#include <QWidget>

#include <memory>

class GroupServiceLogic;
class HostsState;
class QComboBox;
class QLineEdit;

class SearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGroupDotSize = 12;

    explicit SearchBar(QWidget* parent = nullptr);

    QComboBox* groupFilter() const { return _groupFilter; }
    QLineEdit* keywordField() const { return _keywordField; }

private:
    void fillGroups();
    void showGroupFilter();

    std::shared_ptr<GroupServiceLogic> _groupService;
    std::shared_ptr<HostsState> _state;
    QComboBox* _groupFilter;
    QLineEdit* _keywordField;
};
