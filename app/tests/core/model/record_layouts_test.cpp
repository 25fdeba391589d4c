// The one table of every stored record's box layout: its type id and the box indices of
// its fields, with the indices and type ids that no record may take again. A box written
// by any earlier build holds values under these numbers, so a number that comes back with
// another meaning makes old records read as something they never were. Adding a field
// adds its index here; removing one moves its index to `retired`, and never out of it.

#include "core/model/fields/record_fields.h"
#include "core/model/records/active_status_model.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/config_item.h"
#include "core/model/records/config_option.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/highlight_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"
#include "core/model/records/user_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct StoredLayout {
    std::string record;
    int typeId;
    std::map<std::string, int> indices;  // the box index of each field, by its JSON key
    std::set<int> retired;  // held a field once, or never held one: taken by none again
};

// The type byte in a box is the type id plus 32.
const StoredLayout kStoredLayouts[] = {
    {"HostModel",
     0,
     {{"id", 0},
      {"ipAddress", 1},
      {"port", 2},
      {"groupId", 3},
      {"username", 4},
      {"password", 5},
      {"name", 6},
      {"remark", 7},
      {"lastConnection", 8},
      {"order", 9},
      {"connectionType", 10},
      {"encoding", 11},
      {"syncStatus", 12},
      {"certificateId", 13},
      {"version", 14}},
     {}},
    {"GroupModel",
     1,
     {{"id", 0}, {"name", 1}, {"color", 2}, {"syncStatus", 3}, {"version", 4}, {"hostNum", 5}},
     {}},
    {"CertificateModel",
     2,
     {{"id", 0},
      {"name", 1},
      {"length", 2},
      {"privateKey", 3},
      {"privateKeyPassword", 4},
      {"version", 5}},
     {}},
    {"UserModel",
     3,
     {{"id", 1},
      {"name", 2},
      {"pwd", 3},
      {"email", 4},
      {"createAt", 5},
      {"regIp", 6},
      {"source", 7},
      {"personId", 8},
      {"shareToken", 9},
      {"token", 10},
      {"status", 11}},
     {0}},
    {"CommandModel",
     4,
     {{"id", 0},
      {"name", 1},
      {"code", 2},
      {"codeParams", 3},
      {"groupId", 4},
      {"createTime", 5},
      {"version", 6},
      {"syncStatus", 7},
      {"share", 8}},
     {}},
    {"ConfigItem",
     6,
     {{"name", 0}, {"tips", 1}, {"type", 2}, {"value", 3}, {"options", 4}, {"group", 5}},
     {}},
    {"ConfigOption", 7, {{"id", 0}, {"name", 1}, {"tips", 2}}, {}},
    {"CommandGroupModel",
     8,
     {{"id", 0}, {"name", 1}, {"createTime", 5}, {"version", 6}, {"syncStatus", 7}},
     {2, 3, 4}},
    {"ActiveStatusModel", 9, {{"id", 0}, {"noticeRead", 1}, {"skipVersion", 2}}, {}},
    {"HighlightModel",
     10,
     {{"id", 0}, {"name", 1}, {"regex", 2}, {"color", 3}, {"createdAt", 4}},
     {}},
    {"NoteModel",
     11,
     {{"id", 0},
      {"title", 1},
      {"content", 2},
      {"createdAt", 3},
      {"updatedAt", 4},
      {"groupId", 5},
      {"plainText", 6},
      {"syncStatus", 7},
      {"version", 8},
      {"type", 9}},
     {}},
    {"NoteGroupModel",
     12,
     {{"id", 0},
      {"name", 1},
      {"createdAt", 2},
      {"updatedAt", 3},
      {"syncStatus", 4},
      {"version", 5}},
     {}},
    {"ForwardModel",
     13,
     {{"uuid", 0},
      {"name", 1},
      {"hostUUID", 2},
      {"type", 3},
      {"localIP", 4},
      {"localPort", 5},
      {"remoteHost", 6},
      {"remotePort", 7},
      {"isRunning", 8}},
     {}},
};

// No record kind has ever had type id 5.
const std::set<int> kRetiredTypeIds{5};

struct ActualLayout {
    std::string record;
    int typeId;
    std::vector<std::pair<std::string, int>> indices;  // as its table lists them
};

template <class Record>
ActualLayout layoutOf() {
    const RecordFields<Record>& table = Record::fields();
    ActualLayout layout{table.name, table.typeId, {}};
    for (const Field<Record>& row : table.fields) {
        if (row.box != kJsonOnly) {
            layout.indices.emplace_back(row.json != nullptr ? row.json : "", row.box);
        }
    }
    return layout;
}

// Every record kind whose adapter registerRecordAdapters registers.
std::vector<ActualLayout> actualLayouts() {
    return {
        layoutOf<HostModel>(),      layoutOf<GroupModel>(),        layoutOf<CertificateModel>(),
        layoutOf<UserModel>(),      layoutOf<CommandModel>(),      layoutOf<ConfigItem>(),
        layoutOf<ConfigOption>(),   layoutOf<CommandGroupModel>(), layoutOf<ActiveStatusModel>(),
        layoutOf<HighlightModel>(), layoutOf<NoteModel>(),         layoutOf<NoteGroupModel>(),
        layoutOf<ForwardModel>()};
}

const StoredLayout* storedLayout(const std::string& record) {
    const auto at =
        std::find_if(std::begin(kStoredLayouts), std::end(kStoredLayouts),
                     [&](const StoredLayout& layout) { return layout.record == record; });
    return at == std::end(kStoredLayouts) ? nullptr : at;
}

TEST(StoredLayouts, EveryRecordKeepsItsTypeIdAndItsIndices) {
    const std::vector<ActualLayout> actual = actualLayouts();
    EXPECT_EQ(actual.size(), std::size(kStoredLayouts)) << "a record kind without a layout row";
    for (const ActualLayout& layout : actual) {
        SCOPED_TRACE(layout.record);
        const StoredLayout* stored = storedLayout(layout.record);
        ASSERT_NE(stored, nullptr) << "a record kind without a row in kStoredLayouts";
        EXPECT_EQ(layout.typeId, stored->typeId) << "a type id changed: boxes hold the old one";
        std::set<int> distinct;
        for (const auto& [name, index] : layout.indices) {
            EXPECT_TRUE(distinct.insert(index).second) << "two fields share box index " << index;
            EXPECT_FALSE(stored->retired.contains(index))
                << name << " takes box index " << index
                << ", which is retired: old boxes hold something else there";
        }
        const std::map<std::string, int> indices(layout.indices.begin(), layout.indices.end());
        EXPECT_EQ(indices, stored->indices)
            << "the fields' box indices differ from kStoredLayouts: a new field adds its index "
               "there, a removed one moves its index to the retired ones, and no field ever "
               "changes its index";
    }
}

// The table itself: one row per type id, none retired, and no index both live and retired.
TEST(StoredLayouts, TheTableNamesEachNumberOnce) {
    std::set<int> typeIds;
    for (const StoredLayout& layout : kStoredLayouts) {
        SCOPED_TRACE(layout.record);
        EXPECT_TRUE(typeIds.insert(layout.typeId).second) << "type id " << layout.typeId;
        EXPECT_FALSE(kRetiredTypeIds.contains(layout.typeId)) << "type id " << layout.typeId;
        std::set<int> live;
        for (const auto& [name, index] : layout.indices) {
            EXPECT_TRUE(live.insert(index).second) << name << " shares index " << index;
            EXPECT_FALSE(layout.retired.contains(index)) << name << " has a retired index";
        }
    }
}

}  // namespace
