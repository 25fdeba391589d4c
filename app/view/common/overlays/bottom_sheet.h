#pragma once
// The bottom sheet: a list of rows, each an optional icon and a text, on a raised surface
// along the bottom edge of the window, over the modal barrier. A tap on a row closes the
// sheet and then runs that row's action; a click outside the sheet (or Escape) closes it
// and runs nothing. A sheet with a drag handle also closes when it is dragged down.
//
//   showBottomSheet({{AppIcon::Folder, "富文本", [] { ... }},
//                    {AppIcon::Lock, "MarkDown", [] { ... }}});

#include "view/common/icons/app_icons.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ModalOverlay;

struct BottomSheetEntry {
    std::optional<AppIcon> icon;
    QString text;
    std::function<void()> action;
};

// How a sheet sets out its rows; the default is plain rows at their natural height.
struct BottomSheetLook {
    bool dragHandle = false;
    // A forward arrow at the end of each row: the row leads somewhere.
    bool forwardArrows = false;
    int sideMargin = 0;
    // The rows share this height; 0 keeps each row's own.
    int listHeight = 0;
};

// The sheet's overlay (its finished() tells the end: the row's index or
// ModalOverlay::kDismissed), or null when there is no window to show it in.
ModalOverlay* showBottomSheet(QList<BottomSheetEntry> entries, const BottomSheetLook& look = {});
