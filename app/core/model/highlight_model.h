#pragma once
// A colouring rule for terminal output (box "highlights", key `id`).

#include "core/common/json.h"

#include "vesk/binary/date_time.h"
#include "vesk/object/vesk_object.h"

#include <QString>

class HighlightModel : public vesk::VeskObject {
public:
    HighlightModel(QString id, QString name, QString regex, QString color, vesk::DateTime createdAt)
        : id(std::move(id)),
          name(std::move(name)),
          regex(std::move(regex)),
          color(std::move(color)),
          createdAt(createdAt) {}

    OrderedJson toJson() const;

    QString id;
    QString name;
    QString regex;  // its matches in terminal output are coloured
    QString color;  // "#" and six hexadecimal digits, red, green, blue
    vesk::DateTime createdAt;
};
