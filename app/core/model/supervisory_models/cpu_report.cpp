/*
 * Converts the CPU report to and from JSON and folds each new reading into a held report. One
 * table pairs the share keys with their members, so reading and writing cover the same ten shares
 * in the same order. The history is neither read nor written; it grows only through merge, one
 * total per reading.
 */
#include "core/model/supervisory_models/cpu_report.h"

namespace {

// The shares in the order of the document's keys.
constexpr std::pair<const char*, int64_t CpuData::*> kCpuShares[] = {
    {"total", &CpuData::total},     {"user", &CpuData::user},
    {"system", &CpuData::system},   {"idle", &CpuData::idle},
    {"iowait", &CpuData::iowait},   {"irq", &CpuData::irq},
    {"softirq", &CpuData::softirq}, {"steal", &CpuData::steal},
    {"guest", &CpuData::guest},     {"guest_nice", &CpuData::guestNice},
};

}  // namespace

CpuData CpuData::fromJson(const OrderedJson& json) {
    CpuData data;
    data.name = optString(json, "name").value_or(QString());
    for (const auto& [key, share] : kCpuShares) {
        data.*share = optInt(json, key).value_or(0);
    }
    return data;
}

OrderedJson CpuData::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["name"] = ::toJson(name);
    for (const auto& [key, share] : kCpuShares) {
        json[key] = this->*share;
    }
    return json;
}

CpuReport CpuReport::fromJson(const OrderedJson& json) {
    CpuReport report;
    for (const OrderedJson& entry : reqArray(json, "cpu")) {
        if (!entry.is_object()) {
            throw JsonTypeError("an entry of \"cpu\" is not an object");
        }
        report.cpu.append(CpuData::fromJson(entry));
    }
    return report;
}

OrderedJson CpuReport::toJson() const {
    OrderedJson list = OrderedJson::array();
    for (const CpuData& data : cpu) {
        list.push_back(data.toJson());
    }
    OrderedJson json = OrderedJson::object();
    json["cpu"] = std::move(list);
    return json;
}

void CpuReport::merge(const CpuReport& read) {
    while (cpu.size() < read.cpu.size()) {
        cpu.append(CpuData());
    }
    for (qsizetype i = 0; i < read.cpu.size(); ++i) {
        CpuData& held = cpu[i];
        // Replacing the entry below overwrites its history as well, so the held one is moved out
        // first and put back at the end.
        QList<int64_t> history = std::move(held.history);
        held = read.cpu.at(i);
        // The entry already holds the new figures here, so this is the newly read total. With ten
        // values held, the append makes eleven and the oldest one goes.
        history.append(held.total);
        if (history.size() > kHistoryLength) {
            history.removeFirst();
        }
        held.history = std::move(history);
    }
}
