/*
 * Orders groups by the lower-case pinyin of their names and publishes the sorted list in one step.
 */
#include "core/logic/group/group_state.h"

#include "platform/pinyin/pinyin.h"

#include <algorithm>

QString GroupState::getSortKey(const QString& name) {
    return pinyinOf(name).toLower();
}

void GroupState::setSorted(QList<std::shared_ptr<GroupModel>> list) {
    QList<std::pair<QString, std::shared_ptr<GroupModel>>> keyed;
    keyed.reserve(list.size());
    // Each key is computed once here instead of in every comparison of the sort.
    for (auto& group : list) {
        keyed.append({getSortKey(group->name), std::move(group)});
    }
    // Stable, so groups with equal keys, such as "Web" and "web", keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<std::shared_ptr<GroupModel>> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) {
        sorted.append(std::move(entry.second));
    }
    groups.replace(std::move(sorted));
}
