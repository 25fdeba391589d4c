#pragma once
// Ids of the records the program creates: a version-4 UUID in its 36-character text form.

#include <QString>
#include <QUuid>

inline QString newRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
