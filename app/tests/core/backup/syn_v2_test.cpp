// A cloud backup as the service lists it.

#include "core/model/replies/syn_v2.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(SynV2, ReadsTheListedBackupAndWritesItInOrder) {
    // The keys arrive in another order than they are written, and content is null.
    const SynV2 backup = SynV2::fromJson(parseJson(
        R"({"numberContent":"{\"hosts\":3}","createAt":"2024-05-01T08:30:00.000","content":null,"userId":7,"id":"b1"})"));
    EXPECT_EQ(backup.content, "");
    // Output follows a fixed field order, id first, whatever the input order. numberContent stays
    // a string that itself holds JSON, so its quotes are escaped again.
    EXPECT_EQ(
        dumpJson(backup.toJson()),
        R"({"id":"b1","userId":7,"content":"","createAt":"2024-05-01T08:30:00.000","numberContent":"{\"hosts\":3}"})");
    EXPECT_EQ(
        backup.toString(),
        R"(SynV2{id: b1, userId: 7, content: , createAt: 2024-05-01T08:30:00.000, numberContent: {"hosts":3}})");

    // In turn: id is missing, userId is a string, createAt is no date, numberContent is missing.
    for (const char* broken :
         {R"({"userId":7,"createAt":"2024-05-01","numberContent":""})",
          R"({"id":"b","userId":"7","createAt":"2024-05-01","numberContent":""})",
          R"({"id":"b","userId":7,"createAt":"yesterday","numberContent":""})",
          R"({"id":"b","userId":7,"createAt":"2024-05-01"})"}) {
        EXPECT_THROW(SynV2::fromJson(parseJson(broken)), JsonTypeError) << broken;
    }
}

}  // namespace
