/*
 * Reads the memory figures, prints and formats them, and keeps a short history of the usage
 * percentage. One table ties each value to its JSON key and its printed name, and reading, toJson
 * and toString all walk it, so a new value needs a row there. A freshly read model has an empty
 * history; mergeAfter brings in the one of the model held before and adds the new percentage.
 */
#include "core/model/supervisory_models/memory_model.h"

#include "common/console.h"

#include <stdexcept>

namespace {

using MemoryValue = std::optional<int64_t> MemoryModel::*;

// Field order, with the document's keys and the names toString announces.
constexpr struct {
    const char* key;
    const char* field;
    MemoryValue value;
} kMemoryValues[] = {
    {"total", "total", &MemoryModel::total},
    {"free", "free", &MemoryModel::free},
    {"used", "used", &MemoryModel::used},
    {"buffcache", "buffCache", &MemoryModel::buffCache},
    {"swapTotal", "swapTotal", &MemoryModel::swapTotal},
    {"swapUsed", "swapUsed", &MemoryModel::swapUsed},
    {"swapFree", "swapFree", &MemoryModel::swapFree},
};

}  // namespace

MemoryModel MemoryModel::fromJson(const OrderedJson& json) {
    try {
        const auto memory = json.find("memory");
        if (memory == json.end() || memory->is_null()) {
            // Both throws in this block end in the catch below, which prints the message and
            // returns the empty model; the caller sees no exception.
            throw std::runtime_error("Missing 'memory' key in JSON");
        }
        if (!memory->is_object()) {
            throw JsonTypeError("\"memory\" is not an object");
        }
        MemoryModel model;
        for (const auto& entry : kMemoryValues) {
            // A missing key, a null, a text or a fraction leaves this one value none and the
            // others unaffected. An unsigned number above INT64_MAX is skipped as well, since get
            // would turn it into a negative one.
            const auto value = memory->find(entry.key);
            // An integer beyond 64 bits is no figure of a real server either.
            if (value != memory->end() && value->is_number_integer() &&
                !(value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(INT64_MAX))) {
                model.*entry.value = value->get<int64_t>();
            }
        }
        return model;
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Error parsing MemoryModel: ") + QString::fromUtf8(error.what()));
        return MemoryModel();
    }
}

OrderedJson MemoryModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    for (const auto& entry : kMemoryValues) {
        json[entry.key] = (this->*entry.value).value_or(0);
    }
    return json;
}

QString MemoryModel::toString() const {
    QString text = QStringLiteral("MemoryModel(");
    for (const auto& entry : kMemoryValues) {
        // The separator goes before every value but the first, which relies on total being the
        // first row of the table.
        if (entry.value != &MemoryModel::total) {
            text += QStringLiteral(", ");
        }
        const std::optional<int64_t>& value = this->*entry.value;
        text += QLatin1String(entry.field) + QStringLiteral(": ") +
                (value ? QString::number(*value) : QStringLiteral("null"));
    }
    return text + u')';
}

QString MemoryModel::formatSize(std::optional<int64_t> kilobytes) {
    if (!kilobytes) {
        return QStringLiteral("0 KB");
    }
    constexpr int64_t kMega = 1024;
    constexpr int64_t kGiga = kMega * 1024;
    // The unit is chosen before rounding, so 1048575 stays below this limit and reads "1024.00
    // MB", not "1.00 GB".
    if (*kilobytes >= kGiga) {
        return QString::number(double(*kilobytes) / double(kGiga), 'f', 2) + QStringLiteral(" GB");
    }
    if (*kilobytes >= kMega) {
        return QString::number(double(*kilobytes) / double(kMega), 'f', 2) + QStringLiteral(" MB");
    }
    return QString::number(*kilobytes) + QStringLiteral(" KB");
}

int64_t MemoryModel::usagePercent() const {
    if (!total || *total == 0 || !used) {
        return 0;
    }
    // Multiplying first keeps the integer division useful: 3 used of 8 gives 300 / 8 = 37, whereas
    // 3 / 8 would already be 0.
    return *used * 100 / *total;
}

void MemoryModel::addUsage(int64_t percent) {
    history.append(percent);
    if (history.size() > kHistoryLength) {
        history.removeFirst();
    }
}

void MemoryModel::mergeAfter(const MemoryModel& held) {
    // A total of none does not equal 0, so it passes this check and usagePercent adds a 0 to the
    // history.
    if (total == 0) {
        throw std::runtime_error("The server reported a memory total of 0");
    }
    // The held history has to be in place before the new percentage is added, as this assignment
    // replaces whatever the model had.
    history = held.history;
    addUsage(usagePercent());
}
