#pragma once
// GroupState: the host groups, kept sorted by their pinyin sort keys.

#include "core/common/observable.h"
#include "core/model/records/group_model.h"

#include <memory>

class GroupState {
public:
    // The name in pinyin (see platform/pinyin), lower-cased; keys compare by UTF-16 code
    // units.
    static QString getSortKey(const QString& name);

    // Publishes the groups sorted by their sort keys.
    void setSorted(QList<std::shared_ptr<GroupModel>> groups);

    ObservableList<std::shared_ptr<GroupModel>> groups;
};
