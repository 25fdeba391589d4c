#pragma once
// The one-time import of the earlier version's data: host groups, private keys, hosts, command
// folders and commands from its key-value file become current records, stored through the record
// services, and the setting "is_import_old_data" is set so that later starts skip the import.
// Registering a HostStorage runs it (start-up does so 3 seconds after it opened the old file). The
// old file is only read.

#include "core/import/old_key_value_store.h"

#include <QCoroTask>

#include <memory>

class HostStorage {
public:
    explicit HostStorage(std::shared_ptr<OldKeyValueStore> store) : _store(std::move(store)) {}

    // Start hook: runs the import, not awaited.
    void onStart();

    QCoro::Task<> importOldData();
    // The old commands, each with the parameters its code holds; part of importOldData.
    QCoro::Task<> reloadCommand();

private:
    void _importGroups();
    void _importCertificates();
    void _importHosts();
    QCoro::Task<> _importCommandGroups();

    std::shared_ptr<OldKeyValueStore> _store;
};

inline constexpr int kOldDataImportDelayMilliseconds = 3000;

// Registers a HostStorage over `store` 3 seconds from now, never sooner, which runs the import; the
// caller goes on at once.
void scheduleOldDataImport(std::shared_ptr<OldKeyValueStore> store);
