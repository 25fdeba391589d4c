#pragma once
// The bottom sheet: a list of rows, each an optional icon and a text, on a raised surface
// along the bottom edge of the window, over the modal barrier. A tap on a row closes the
// sheet and then runs that row's action; a click outside the sheet (or Escape) closes it
// and runs nothing.
//
//   showBottomSheet({{AppIcon::Folder, "富文本", [] { ... }},
//                    {AppIcon::Lock, "MarkDown", [] { ... }}});

#include "view/common/app_icons.h"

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

// The sheet's overlay (its finished() tells the end: the row's index or
// ModalOverlay::kDismissed), or null when there is no window to show it in.
ModalOverlay* showBottomSheet(QList<BottomSheetEntry> entries);
