#pragma once
// The dialog "分组管理": a 300 x 500 list with one row per note group, a field holding its
// name and a delete button. Every change of a field to a text that is not empty renames
// the group and stores it; an empty text changes nothing. A group that any stored note
// still belongs to is not deleted: a snack bar says why. A click outside closes the dialog.

#include <memory>

class NotesLogic;

void showEditGroupsDialog(std::shared_ptr<NotesLogic> logic);
