#pragma once
// One key binding of the terminal workspace: which action, the line the help shows under
// it, the modifiers that must be held and the key, written as its upper-cased label ("C",
// "TAB", "F1"; see core/term/key_labels.h). The empty key binds nothing. The setting
// "shortcuts" stores the whole list as one compact JSON array of these objects, keys in
// the order of the fields below.

#include "core/common/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ShortcutModel {
public:
    // The entries of a stored list that could be read, in list order, and why each of the
    // others could not.
    struct ListReading {
        QList<ShortcutModel> bindings;
        QStringList unreadable;
    };

    OrderedJson toJson() const;
    // Requires "name" and "description" as texts; a missing flag is false, a missing key
    // the empty text. Fails with JsonTypeError.
    static ShortcutModel fromJson(const OrderedJson& json);

    static QByteArray listToJson(const QList<ShortcutModel>& bindings);
    // Fails with JsonTypeError when the text is not a JSON array; an element that is not a
    // readable binding is left out and named in `unreadable`.
    static ListReading listFromJson(const QString& text);

    QString name;
    QString description;
    bool isCtrlEnabled = false;
    bool isShiftEnabled = false;
    bool isAltEnabled = false;
    QString targetKey;

    friend bool operator==(const ShortcutModel&, const ShortcutModel&) = default;
};
