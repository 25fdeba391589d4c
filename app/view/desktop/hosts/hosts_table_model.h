#pragma once
// The rows of the hosts table: the stored hosts of the chosen group whose name, address or
// remark holds the keyword, sorted by order, read again from the store whenever the group
// filter, the keyword or the stored hosts change. Seven columns: name (with the tick),
// address, remark, last connection, ping, group and the actions.
//
// Pings start lazily: ensurePing is called for the rows the view draws, and a row whose
// address has no cached result starts one ping per building of the rows (a failed ping,
// which is not cached, is tried again at the next building). Emptying the ping cache counts
// as a building.

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>

#include <memory>

class GroupServiceLogic;
class HostModel;
class HostServiceLogic;
class HostsLogic;

class HostsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Address, Remark, LastConnection, Ping, Group, Actions, ColumnCount };
    enum Role {
        HostIdRole = Qt::UserRole,
        // The group's colour as stored (alpha included), or the theme's primary colour.
        GroupColorRole,
    };

    HostsTableModel(std::shared_ptr<HostsLogic> hostsLogic,
                    std::shared_ptr<HostServiceLogic> hostService,
                    std::shared_ptr<GroupServiceLogic> groupService, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    std::shared_ptr<HostModel> hostAt(int row) const;
    void ensurePing(int row);

    // The text and colour of a ping result; an invalid colour is the ordinary text colour.
    static QString pingText(int milliseconds);
    static QColor pingColor(int milliseconds);

private:
    void rebuild();
    void onPingsChanged();
    void columnChanged(Column column);

    std::shared_ptr<HostsLogic> _hostsLogic;
    std::shared_ptr<HostServiceLogic> _hostService;
    std::shared_ptr<GroupServiceLogic> _groupService;
    QList<std::shared_ptr<HostModel>> _hosts;
    QSet<QString> _pingsStarted;
};
