// The parameters found in a command's text, offsets counted in UTF-16 code units.

#include "core/model/command_model.h"

#include <gtest/gtest.h>

namespace {

// Dumps the whole list as one string, so a single comparison covers the number of parameters,
// their order, their fields and the order of the keys.
std::string paramsText(const QString& code) {
    // An explicit array, so that a text without parameters dumps as "[]".
    OrderedJson list = OrderedJson::array();
    for (const OrderedJson& param : CommandModel::parseCodeParams(code)) {
        list.push_back(param);
    }
    return dumpJson(list).toStdString();
}

TEST(CodeParams, FoundInOrderWithTheirOffsets) {
    // The end offset is exclusive: the emoji takes two units and the blank one, so {[$x]} starts
    // at 3 and its six units end at 9. An empty name still counts; a line feed inside or a missing
    // close gives no entry.
    const struct {
        const char* code;
        const char* params;
    } cases[] = {
        {"cat {[$文件夹名称]}",
         R"([{"index":{"start":4,"end":14},"content":"{[$文件夹名称]}","paramName":"文件夹名称"}])"},
        {"ls -la", "[]"},
        {"{[$a]}{[$b]}", R"([{"index":{"start":0,"end":6},"content":"{[$a]}","paramName":"a"},)"
                         R"({"index":{"start":6,"end":12},"content":"{[$b]}","paramName":"b"}])"},
        {"echo {[$]}", R"([{"index":{"start":5,"end":10},"content":"{[$]}","paramName":""}])"},
        {"😀 {[$x]}", R"([{"index":{"start":3,"end":9},"content":"{[$x]}","paramName":"x"}])"},
        {"{[$a\nb]} {[$c]}",
         R"([{"index":{"start":9,"end":15},"content":"{[$c]}","paramName":"c"}])"},
        {"{[$A]} {[$a]", R"([{"index":{"start":0,"end":6},"content":"{[$A]}","paramName":"A"}])"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.code);
        EXPECT_EQ(paramsText(QString::fromUtf8(example.code)), example.params);
    }
}

}  // namespace
