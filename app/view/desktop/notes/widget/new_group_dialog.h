#pragma once
// The dialog "新建分组": a field "分组名称" and one button "确认". "确认" with an empty field
// does nothing; otherwise `confirmed` gets the name as typed and the dialog closes. A click
// outside closes it.

#include <QString>

#include <functional>

void showNewGroupDialog(std::function<void(const QString& name)> confirmed);
