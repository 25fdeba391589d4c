/*
 * Gives the table its rows from a filtered copy of the host list, while ticks, pings and groups
 * are looked up at each call to data. A change of filter, keyword or hosts therefore rebuilds all
 * rows, and a change of the looked-up values just announces its column. The delegate calls
 * ensurePing while painting; the answer lands in the shared pings map, whose signal repaints the
 * Ping column. _pingsStarted keeps those repaints from asking again while an answer is pending.
 */
#include "view/desktop/hosts/hosts_table_model.h"

#include "common/async_task.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "core/common/util/date_util.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/model/fields/date_time_text.h"
#include "view/common/theme/named_colors.h"

namespace {

const QString kNone = QStringLiteral("-");
const QString kLastConnectionFormat = QStringLiteral("yyyy-MM-dd HH:mm");
// The fastest answers are green, the middling orange, the slow red.
constexpr int kGreenUpTo = 60;
// Both limits belong to the better colour: 60 is green, 61 and 100 are orange, 101 is red.
constexpr int kOrangeUpTo = 100;

}  // namespace

HostsTableModel::HostsTableModel(std::shared_ptr<HostsLogic> hostsLogic,
                                 std::shared_ptr<HostServiceLogic> hostService,
                                 std::shared_ptr<GroupServiceLogic> groupService, QObject* parent)
    : QAbstractTableModel(parent),
      _hostsLogic(std::move(hostsLogic)),
      _hostService(std::move(hostService)),
      _groupService(std::move(groupService)) {
    HostsState& state = *_hostsLogic->state;
    connect(&state.groupFilter, &ObservableSignal::changed, this, &HostsTableModel::rebuild);
    connect(&state.keyword, &ObservableSignal::changed, this, &HostsTableModel::rebuild);
    connect(&_hostService->state().hosts, &ObservableSignal::changed, this,
            &HostsTableModel::rebuild);
    connect(&state.pings, &ObservableSignal::changed, this, &HostsTableModel::onPingsChanged);
    connect(&state.selectedHosts, &ObservableSignal::changed, this,
            [this] { columnChanged(Name); });
    connect(&_groupService->state().groups, &ObservableSignal::changed, this,
            [this] { columnChanged(Group); });
    // Comes after the members are set, as it reads the filter and the keyword from them, and fills
    // the first rows without waiting for a signal.
    rebuild();
}

void HostsTableModel::rebuild() {
    const QString filter = _hostsLogic->state->groupFilter.get();
    // The list must change between begin and end, so that views drop their old indexes before the
    // rows move.
    beginResetModel();
    // kAllGroups is a marker of the filter, so an empty group id goes to the service in its place.
    _hosts = _hostService->fetchHostByGroupIdAndKeyword(filter == kAllGroups ? QString() : filter,
                                                        _hostsLogic->state->keyword.get());
    // Answers already in pings stay valid; addresses without one may be asked again when their row
    // is next painted.
    _pingsStarted.clear();
    endResetModel();
}

void HostsTableModel::onPingsChanged() {
    // The signal comes both for a new answer and for a clearing. Only an emptied map means a
    // refresh, and without forgetting the started addresses none of them would be pinged again.
    if (_hostsLogic->state->pings.isEmpty()) {
        _pingsStarted.clear();
    }
    columnChanged(Ping);
}

void HostsTableModel::columnChanged(Column column) {
    // With no rows the last index would be row -1, which is not a valid range to announce.
    if (!_hosts.isEmpty()) {
        emit dataChanged(index(0, column), index(int(_hosts.size()) - 1, column));
    }
}

int HostsTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(_hosts.size());
}

int HostsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

std::shared_ptr<HostModel> HostsTableModel::hostAt(int row) const {
    // Callers may pass any row, including the -1 of an invalid index, and must check for null.
    return row >= 0 && row < _hosts.size() ? _hosts.at(row) : nullptr;
}

void HostsTableModel::ensurePing(int row) {
    const std::shared_ptr<HostModel> host = hostAt(row);
    // Both checks go by address, so two hosts with the same address share one ping and one answer.
    if (!host || _hostsLogic->state->pings.contains(host->ipAddress) ||
        _pingsStarted.contains(host->ipAddress)) {
        return;
    }
    // Marked before the ping starts, so a repaint during the wait does not start a second one.
    _pingsStarted.insert(host->ipAddress);
    runDetached(_hostsLogic->getPing(host->ipAddress));
}

QString HostsTableModel::pingText(int milliseconds) {
    // Values below 1 count as no usable answer: 0 gives the dash, 35 gives "35 ms".
    return milliseconds < 1 ? kNone : QStringLiteral("%1 ms").arg(milliseconds);
}

QColor HostsTableModel::pingColor(int milliseconds) {
    if (milliseconds < 1) {
        // An invalid colour stands for no colour of its own, which data turns into an empty
        // variant.
        return {};
    }
    if (milliseconds <= kGreenUpTo) {
        return NamedColors::green;
    }
    return milliseconds <= kOrangeUpTo ? NamedColors::orange : NamedColors::red;
}

QVariant HostsTableModel::data(const QModelIndex& index, int role) const {
    const std::shared_ptr<HostModel> host = hostAt(index.row());
    if (!host) {
        return {};
    }
    if (role == HostIdRole) {
        return host->id;
    }
    const HostsState& state = *_hostsLogic->state;
    if (role == Qt::CheckStateRole && index.column() == Name) {
        return state.selectedHosts.contains(host->id) ? Qt::Checked : Qt::Unchecked;
    }
    if (index.column() == Ping) {
        // An empty optional keeps "not answered yet" apart from a stored number, though both can
        // end as a dash.
        const std::optional<int> ping = state.pings.contains(host->ipAddress)
                                            ? std::optional(state.pings.value(host->ipAddress))
                                            : std::nullopt;
        if (role == Qt::ForegroundRole) {
            const QColor color = ping ? pingColor(*ping) : QColor();
            // A variant holding an invalid QColor would itself count as valid, and the delegate
            // would paint with it; the empty variant makes it keep its own colour.
            return color.isValid() ? QVariant(color) : QVariant();
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return ping ? pingText(*ping) : kNone;
        }
        return {};
    }
    if (index.column() == Group) {
        // Looked up afresh each time, so a renamed or recoloured group shows after a mere repaint.
        // The result may be null, which both roles below handle.
        const std::shared_ptr<GroupModel> group = _groupService->getGroupById(host->groupId);
        if (role == GroupColorRole) {
            const std::optional<QColor> color = group ? parseColorText(group->color) : std::nullopt;
            // Covers a missing group as well as a colour text that cannot be parsed, so the
            // delegate gets a colour to fill the dot with in either case.
            return color.value_or(currentAppTheme().primaryColor);
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return group ? group->name : QStringLiteral("默认");
        }
        return {};
    }
    // Ids, ticks, pings and groups are answered above; the remaining columns have text alone, and
    // the tooltip repeats it in full where the cell cuts it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case Name:
            return host->name;
        case Address:
            return host->ipAddress;
        case Remark:
            return host->remark.value_or(kNone);
        case LastConnection:
            return host->lastConnection
                       ? formatDate(toQDateTime(*host->lastConnection), kLastConnectionFormat)
                       : kNone;
        // The actions column has no text; the delegate draws its icons.
        default:
            return {};
    }
}

QVariant HostsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Titles are picked by section number, so their order must follow the Column values.
    static const QStringList titles = {
        QStringLiteral("名称"),         QStringLiteral("IP"),   QStringLiteral("备注"),
        QStringLiteral("最后连接时间"), QStringLiteral("Ping"), QStringLiteral("所属分组"),
        QStringLiteral("操作"),
    };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles.size()) {
        return {};
    }
    return titles.at(section);
}
