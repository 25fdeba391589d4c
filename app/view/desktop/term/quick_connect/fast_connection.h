#pragma once
// The quick-connect list: the ten hosts connected most recently, newest first, each a card
// with a badge, the name (or the address) and the time of the last connection. A tap on a
// card shows the snack bar "连接" and opens the host in a new tab of the left pane through
// the hosts page's controller, which then shows the terminal page. It is drawn again
// whenever the hosts change; every connect stamps its host, so the list follows.

#include <QWidget>

#include <memory>

class HostModel;
class HostServiceLogic;
class HostsLogic;
class QVBoxLayout;

namespace vesk {
class DateTime;
}

class FastConnection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 10;

    explicit FastConnection(QWidget* parent = nullptr);

    // The hosts the list shows, in its order.
    static QList<std::shared_ptr<HostModel>> recentHosts(
        const QList<std::shared_ptr<HostModel>>& hosts);
    // Year, month, day, hour and minute: 5 March 2024 at 9:07 gives "2024-03-05 09:07".
    static QString _formatDate(const vesk::DateTime& dateTime);

private:
    void _rebuild();
    void _connect(const std::shared_ptr<HostModel>& host);

    const std::shared_ptr<HostsLogic> _hostsLogic;
    const std::shared_ptr<HostServiceLogic> _hostService;
    QVBoxLayout* _cards;
};
