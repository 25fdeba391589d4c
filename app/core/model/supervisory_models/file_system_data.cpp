/*
 * Reads the list of file systems leniently and writes it back as JSON. Faults are contained at two
 * levels: a bad size becomes 0, and any other fault inside an entry resets just that entry. The
 * outer read therefore keeps the good entries around a bad one.
 */
#include "core/model/supervisory_models/file_system_data.h"

namespace {

// The disk probe prints its numbers as texts; a plain JSON integer is taken as well.
int64_t fileSystemBlocks(const OrderedJson& json, std::string_view key) {
    const auto value = json.find(key);
    if (value == json.end() || value->is_null()) {
        return 0;
    }
    // The dump of a plain integer is its digits, so both forms go through one parse: "2048" and
    // 2048 give 2048, while 1.5, true or a number beyond 64 bits gives 0.
    const std::string text = value->is_string() ? value->get<std::string>() : value->dump();
    bool ok = false;
    const int64_t blocks = QString::fromStdString(text).toLongLong(&ok);
    return ok ? blocks : 0;
}

}  // namespace

FileSystemInfo FileSystemInfo::fromJson(const OrderedJson& json) {
    try {
        FileSystemInfo info;
        info.fs = optString(json, "fs").value_or(QString());
        info.type = optString(json, "type").value_or(QString());
        info.size = fileSystemBlocks(json, "size");
        info.available = fileSystemBlocks(json, "available");
        info.percent = optString(json, "percent").value_or(QString());
        info.mount = optString(json, "mount").value_or(QString());
        return info;
    } catch (const std::exception&) {
        // A fresh entry is returned, so the values read before the fault are dropped too and no
        // half-filled entry gets out.
        return FileSystemInfo();
    }
}

OrderedJson FileSystemInfo::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["fs"] = ::toJson(fs);
    json["type"] = ::toJson(type);
    json["size"] = size;
    json["available"] = available;
    json["percent"] = ::toJson(percent);
    json["mount"] = ::toJson(mount);
    return json;
}

FileSystemData FileSystemData::fromJson(const OrderedJson& json) {
    FileSystemData data;
    try {
        const auto list = json.find("fsSize");
        // Missing, null or not a list: no file systems.
        if (list == json.end() || !list->is_array()) {
            return data;
        }
        for (const OrderedJson& entry : *list) {
            // An entry that failed still takes its place in the list, with empty texts and sizes
            // of 0.
            data.fsSize.append(FileSystemInfo::fromJson(entry));
        }
    } catch (const std::exception&) {
        data.fsSize.clear();
    }
    return data;
}

OrderedJson FileSystemData::toJson() const {
    OrderedJson list = OrderedJson::array();
    for (const FileSystemInfo& info : fsSize) {
        list.push_back(info.toJson());
    }
    OrderedJson json = OrderedJson::object();
    json["fsSize"] = std::move(list);
    return json;
}
