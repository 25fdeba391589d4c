#pragma once
// The form of one opening of the host editor. The text fields bind to the observable texts
// here rather than holding their own values, so what was typed outlives the widgets that a
// change of tab discards.

#include "core/common/observable.h"
#include "core/model/records/host_model.h"

#include "vesk/binary/date_time.h"

#include <QString>

#include <optional>

inline const QString kDefaultGroupId = QStringLiteral("default");
inline const QString kDefaultEncoding = QStringLiteral("utf-8");

class AddState {
public:
    // Empty for a new host.
    Observable<QString> hostId;
    Observable<QString> addressController;
    Observable<QString> portController;
    Observable<QString> groupId{kDefaultGroupId};
    Observable<QString> usernameController;
    Observable<QString> passwordController;
    Observable<QString> nameController;
    Observable<QString> orderController;
    Observable<QString> remarkController;
    Observable<LoginKind> connectionType{LoginKind::Password};
    // The stored host's encoding; a save stores it unless one was picked.
    Observable<QString> encoding{kDefaultEncoding};
    // The encoding picked on the terminal-settings tab during this opening.
    Observable<std::optional<QString>> pickedEncoding;
    Observable<QString> certificateId;
    Observable<std::optional<vesk::DateTime>> lastConnection;
};
