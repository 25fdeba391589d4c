#pragma once
// Sharing a saved command to the command market: signed in only, after a confirmation, in a
// category the user picks from the market's list (without its own filters "全部" and
// "我上传的"). The local command does not change, so it can be shared again.

#include <QColor>

#include <memory>

class CommandModel;

// The dark fill of the market's dialogs, whatever the theme.
inline const QColor kCommandMarketDialogFill = QColor::fromRgba(0xFF141718);

// The login check and the confirmation; "确定" opens the category dialog.
void shareConfirmDialog(const std::shared_ptr<CommandModel>& command);
