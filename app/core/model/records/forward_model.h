#pragma once
// A port-forward rule of a saved host (box "forwards", key `uuid`). Ports are decimal
// texts.

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <memory>

template <class Record>
struct RecordFields;

class ForwardModel : public vesk::VeskObject {
public:
    ForwardModel() = default;
    // The values of `type`.
    static inline const QString kLocalForward = QStringLiteral("0");
    static inline const QString kRemoteForward = QStringLiteral("1");

    ForwardModel(QString uuid, QString name, QString hostUUID, QString type, QString localIP,
                 QString localPort, QString remoteHost, QString remotePort, bool isRunning = false);

    static const RecordFields<ForwardModel>& fields();
    // Every text is required; "isRunning" gives false when missing or null.
    static std::shared_ptr<ForwardModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    // For log lines.
    QString toString() const;

    QString uuid;
    QString name;
    QString hostUUID;  // the `id` of the HostModel whose sessions start the rule
    QString type;
    QString localIP;
    QString localPort;
    QString remoteHost;
    QString remotePort;
    bool isRunning = false;  // stored and sent unchanged
};
