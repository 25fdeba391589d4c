// The parameters found in a command's text, offsets counted in UTF-16 code units.

#include "core/model/records/command_model.h"

#include "testing/shell_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Checks CommandModel::parseCodeParams in two ways: against hand-written cases and against
// Python's re module run on the same texts. This helper gathers the parser's results into one JSON
// array and dumps it, so a fixed case compares offsets, content and key order as a single string.
// The random test does without the helper: it writes its texts to a JSON file, lets a Python
// script print the matches it finds, and reduces both sides to start, end and name before
// comparing.
std::string paramsText(const QString& code) {
    OrderedJson list = OrderedJson::array();
    for (const OrderedJson& param : CommandModel::parseCodeParams(code)) {
        list.push_back(param);
    }
    return dumpJson(list).toStdString();
}

// A name may contain another opener: "x {[$a{[$b]} y" matches from the first one, so the name is
// "a{[$b". A line terminator inside a placeholder rules it out but not those after it, so
// "{[$a\nb]} {[$c]}" gives only c, at 9.
TEST(CodeParams, FoundInOrderWithTheirOffsets) {
    const struct {
        // Stored as UTF-8 but measured in UTF-16: the emoji before "{[$x]}" takes two units and
        // the space one, so that match starts at 3.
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
        {"ps -rf | grep {[$进程名称]}",
         R"([{"index":{"start":14,"end":23},"content":"{[$进程名称]}","paramName":"进程名称"}])"},
        {"x {[$a{[$b]} y",
         R"([{"index":{"start":2,"end":12},"content":"{[$a{[$b]}","paramName":"a{[$b"}])"},
        {"cp {[$a]} {[$b]} {[$a]}",
         R"([{"index":{"start":3,"end":9},"content":"{[$a]}","paramName":"a"},)"
         R"({"index":{"start":10,"end":16},"content":"{[$b]}","paramName":"b"},)"
         R"({"index":{"start":17,"end":23},"content":"{[$a]}","paramName":"a"}])"},
        {"a {[$x on one line and\n]} on the next", "[]"},
        {"{[$a\rb]} {[$c]}",
         R"([{"index":{"start":9,"end":15},"content":"{[$c]}","paramName":"c"}])"},
        {"{[$a\u2028b]} {[$c]}",
         R"([{"index":{"start":9,"end":15},"content":"{[$c]}","paramName":"c"}])"},
        {"{[$a\u2029b]}", "[]"},
        {"{[$a\tb]}",
         R"([{"index":{"start":0,"end":8},"content":"{[$a\tb]}","paramName":"a\tb"}])"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.code);
        EXPECT_EQ(paramsText(QString::fromUtf8(example.code)), example.params);
    }
}

// Random texts of the characters that matter against Python's re with the placeholder
// pattern, its "." written out as everything but the four line terminators, and offsets
// counted in UTF-16 code units.
TEST(CodeParams, RandomTextsAgreeWithPythonsRe) {
    // Whole openers and closers stand beside their single characters, so complete placeholders
    // turn up as well as broken ones.
    const QStringList alphabet = {"{",  "[", "$",  "]",  "}",      "{[$", "]}", "a",
                                  "名", "😀", "\n", "\r", "\u2028", " ",   "\t"};
    // The constant seed repeats the same texts on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    QList<QString> texts;
    OrderedJson input = OrderedJson::array();
    for (int i = 0; i < 400; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n) {
            text += alphabet.at(pick(random));
        }
        texts.append(text);
        input.push_back(toJson(text));
    }
    const std::string inputPath =
        (std::filesystem::current_path() / "code_params_in.json").string();
    {
        // The inner block closes the stream, which flushes the file before Python opens it.
        std::ofstream file(inputPath, std::ios::binary);
        file << dumpJson(input).toStdString();
    }
    const std::string script = R"(
import json, re, sys
pattern = re.compile('\\{\\[\\$([^\n\r\u2028\u2029]*?)\\]\\}')
units = lambda s: len(s.encode('utf-16-le')) // 2
out = []
for text in json.load(open(sys.argv[1], encoding='utf-8')):
    out.append([[units(text[:m.start()]), units(text[:m.end()]), m.group(1)] for m in pattern.finditer(text)])
sys.stdout.write(json.dumps(out))
)";
    const std::string scriptPath =
        (std::filesystem::current_path() / "code_params_oracle.py").string();
    {
        std::ofstream file(scriptPath, std::ios::binary);
        file << script;
    }
    const std::string output =
        testing_support::runShellCommand("python3 '" + scriptPath + "' '" + inputPath + "'");
    // Even without a single match the script prints brackets, so empty output means that it did
    // not finish.
    ASSERT_FALSE(output.empty()) << "python3 runs";
    const OrderedJson expected = parseJson(QByteArray::fromStdString(output));
    ASSERT_EQ(expected.size(), size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        OrderedJson found = OrderedJson::array();
        for (const OrderedJson& param : CommandModel::parseCodeParams(texts.at(i))) {
            found.push_back({param["index"]["start"], param["index"]["end"], param["paramName"]});
        }
        // Python puts a space after each comma; parsing its output and dumping it again gives both
        // sides the same spacing.
        EXPECT_EQ(dumpJson(found), dumpJson(expected.at(i))) << texts.at(i).toStdString();
    }
}

}  // namespace
