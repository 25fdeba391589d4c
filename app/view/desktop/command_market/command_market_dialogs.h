#pragma once
// The command market page's dialogs and what they start: the read-only preview of an
// entry, the download (signed in only, after a confirmation that links the download
// agreement) and the removal of the user's own shared entry. The download stores the local
// copy first and tells the service only once it is stored; "下载成功" needs both.

#include "core/model/replies/command_market_model.h"

void showCommandMarketPreview(const CommandMarketModel& entry);
void downloadCommand(const CommandMarketModel& entry);
void showCommandAgreement();
void removeCommand(const CommandMarketModel& entry);
