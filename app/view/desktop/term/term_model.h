#pragma once
// One tab of the terminal workspace. The workspace fills it in; the side menu only counts
// the tabs.

#include <QString>

struct TermModel {
    QString id;
};
