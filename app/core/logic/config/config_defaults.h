#pragma once
// The seventeen built-in settings with their defaults, in the order the merge visits them.

#include "core/model/records/config_item.h"

#include <QList>

#include <memory>

// `fontOptions` are the choices of both font settings; `downloadPath` the default of
// "sftp_download_path".
QList<std::shared_ptr<ConfigItem>> defaultConfigItems(const QString& downloadPath,
                                                      const ConfigOptions& fontOptions);
