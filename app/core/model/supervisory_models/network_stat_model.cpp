/*
 * Reads the interface counters and turns two successive samples into rates. The counters are
 * cumulative, so one sample alone says nothing about speed: updateRates pairs each interface of
 * the new sample with its namesake in the previous one, measures the difference and joins the two
 * histories. It has to run on the newer model, with the older one as its argument, and the older
 * one is left unchanged.
 */
#include "core/model/supervisory_models/network_stat_model.h"

#include "common/console.h"

#include <algorithm>

NetworkStat NetworkStat::fromJson(const OrderedJson& json) {
    try {
        NetworkStat stat;
        stat.interface = optString(json, "interface");
        stat.rxBytes = optInt(json, "rxBytes");
        stat.txBytes = optInt(json, "txBytes");
        return stat;
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Error parsing NetworkStat: ") + QString::fromUtf8(error.what()));
        return NetworkStat();
    }
}

OrderedJson NetworkStat::toJson() const {
    OrderedJson rates = OrderedJson::array();
    for (const NetworkRate& rate : history) {
        OrderedJson map = OrderedJson::object();
        map["rxRate"] = rate.rxRate;
        map["txRate"] = rate.txRate;
        rates.push_back(std::move(map));
    }
    OrderedJson json = OrderedJson::object();
    json["interface"] = ::toJson(interface.value_or(QStringLiteral("unknown")));
    json["rxBytes"] = rxBytes.value_or(0);
    json["txBytes"] = txBytes.value_or(0);
    json["history"] = std::move(rates);
    return json;
}

NetworkRate NetworkStat::calculateRateAndUpdateHistory(const NetworkStat& previous,
                                                       std::chrono::seconds interval) {
    if (!rxBytes || !txBytes) {
        return NetworkRate();
    }
    const auto rate = [interval](int64_t now, std::optional<int64_t> before) {
        // From 1000 to 5000 bytes over 2 seconds gives 2000.0. A counter that fell from 1000 to
        // 400 gives -300.0, which max lifts to 0. A previous counter of none counts as 0.
        return std::max(0.0, double(now - before.value_or(0)) / double(interval.count()));
    };
    const NetworkRate measured{rate(*rxBytes, previous.rxBytes), rate(*txBytes, previous.txBytes)};
    history.append(measured);
    if (history.size() > kHistoryLength) {
        history.removeFirst();
    }
    return measured;
}

NetworkStatModel NetworkStatModel::fromJson(const OrderedJson& json) {
    NetworkStatModel model;
    try {
        const auto list = json.find("networkStat");
        if (list == json.end() || list->is_null()) {
            return model;
        }
        // A missing or null list returned quietly above; another kind of value goes through the
        // catch, so it prints a line.
        if (!list->is_array()) {
            throw JsonTypeError("\"networkStat\" is not a list");
        }
        for (const OrderedJson& entry : *list) {
            // A bad value inside an entry is caught by NetworkStat::fromJson, so it costs that
            // entry alone and not the list.
            model.networkStat.append(NetworkStat::fromJson(entry));
        }
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Error parsing NetworkStatModel: ") +
                  QString::fromUtf8(error.what()));
        model.networkStat.clear();
    }
    return model;
}

OrderedJson NetworkStatModel::toJson() const {
    OrderedJson list = OrderedJson::array();
    for (const NetworkStat& stat : networkStat) {
        list.push_back(stat.toJson());
    }
    OrderedJson json = OrderedJson::object();
    json["networkStat"] = std::move(list);
    return json;
}

void NetworkStatModel::updateRates(const NetworkStatModel& previous,
                                   std::chrono::seconds interval) {
    for (NetworkStat& stat : networkStat) {
        // The first entry with an equal name is taken. Names are compared as optionals, so two
        // entries without a name match each other.
        const auto same = std::find_if(
            previous.networkStat.begin(), previous.networkStat.end(),
            [&stat](const NetworkStat& before) { return before.interface == stat.interface; });
        // A new interface gets an empty entry to measure against, without counters or history. Its
        // first rate is then its whole counter over the interval: 5000 bytes over 5 seconds give
        // 1000.0.
        const NetworkStat before = same == previous.networkStat.end() ? NetworkStat() : *same;
        stat.calculateRateAndUpdateHistory(before, interval);
        // The earlier rates go first to keep the oldest at the front. If the entry lacked a
        // counter nothing was appended, and the earlier history is carried over as it was.
        QList<NetworkRate> history = before.history + stat.history;
        if (history.size() > NetworkStat::kHistoryLength) {
            // Ten earlier rates and one new one make eleven, so one is removed from the front.
            history.remove(0, history.size() - NetworkStat::kHistoryLength);
        }
        stat.history = std::move(history);
    }
}
