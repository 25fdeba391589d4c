/*
 * Converts the process list to and from JSON, keeping the order of the entries. Reading is strict:
 * nothing here catches, so a fault in one process passes through the list's fromJson to the
 * caller, who gets no partial list.
 */
#include "core/model/supervisory_models/top_processes.h"

namespace {

OrderedJson optionalTextJson(const std::optional<QString>& text) {
    // A default-constructed OrderedJson is null, so the key stays in the written object even
    // without a value.
    return text ? toJson(*text) : OrderedJson();
}

}  // namespace

TopProcess TopProcess::fromJson(const OrderedJson& json) {
    TopProcess process;
    process.pid = reqInt(json, "pid");
    process.name = reqString(json, "name");
    process.cpu = reqNumber(json, "cpu");
    process.mem = reqNumber(json, "mem");
    process.memUsage = optInt(json, "mem_usage");
    process.cmd = optString(json, "cmd");
    process.exe = optString(json, "exe");
    return process;
}

OrderedJson TopProcess::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["pid"] = pid;
    // Inside this member function the plain name would find the struct's own toJson, so the
    // leading :: is needed to reach the free function.
    json["name"] = ::toJson(name);
    json["cpu"] = cpu;
    json["mem"] = mem;
    json["mem_usage"] = memUsage ? OrderedJson(*memUsage) : OrderedJson();
    json["cmd"] = optionalTextJson(cmd);
    json["exe"] = optionalTextJson(exe);
    return json;
}

TopProcesses TopProcesses::fromJson(const OrderedJson& json) {
    TopProcesses processes;
    for (const OrderedJson& entry : reqArray(json, "top_processes")) {
        if (!entry.is_object()) {
            throw JsonTypeError("an entry of \"top_processes\" is not an object");
        }
        processes.topProcesses.append(TopProcess::fromJson(entry));
    }
    return processes;
}

OrderedJson TopProcesses::toJson() const {
    OrderedJson list = OrderedJson::array();
    for (const TopProcess& process : topProcesses) {
        list.push_back(process.toJson());
    }
    OrderedJson json = OrderedJson::object();
    json["top_processes"] = std::move(list);
    return json;
}
