#pragma once
// The records of the earlier version, as its key-value file holds them, turned into the
// current records. Each reader takes one JSON object of an old list; an object that lacks
// a required field, or holds a field of another kind, cannot be read and fails with
// JsonTypeError. Objects without "uuid" get a new id at every reading.

#include "core/common/json.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/host_model.h"

#include <QString>

#include <memory>

// An old host group (`Group`).
std::shared_ptr<GroupModel> groupFromOld(const OrderedJson& group);
// An old private key (`SecureItem`).
std::shared_ptr<CertificateModel> certificateFromOld(const OrderedJson& secureItem);
// An old host (`SSHAccount`).
std::shared_ptr<HostModel> hostFromOld(const OrderedJson& sshAccount);
// An old command folder (`CommandFolder`); `importTime` becomes its creation time.
std::shared_ptr<CommandGroupModel> commandGroupFromOld(const OrderedJson& commandFolder,
                                                       const QString& importTime);
// An old command (`Command`); `importTime` becomes its creation time.
std::shared_ptr<CommandModel> commandFromOld(const OrderedJson& command, const QString& importTime);
