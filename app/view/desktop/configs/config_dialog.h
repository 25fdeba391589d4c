#pragma once
// The edit dialog of a text or number setting: "修改 <tips>", one field "请输入新值" that
// starts with the current value, and "取消" / "确定". A press outside closes it as "取消"
// does. The number dialog's field asks for numeric entry but takes whatever is typed.

#include <QCoroTask>
#include <QString>

#include <optional>

// The field's text, exactly as typed, when "确定" closed the dialog.
QCoro::Task<std::optional<QString>> askConfigValue(QString tips, QString current, bool numeric);
