// The built-in catalogue as a reader sees it: the rows of the table in order, one shared
// list, and uses that stay on their row and in their process.

#include "core/model/shortcut_command/default_shortcut_command.h"

#include "qt_printers.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows count from 1 as in the table, the list from 0: row(150) is element 149. The number must lie
// between 1 and the size of the list. The result refers to the shared list and is no copy, so a
// use recorded elsewhere shows through it; it is const, so tests that record a use index the list
// directly.
const ShortcutCommand& row(int number) {
    return defaultShortcutCommands().at(number - 1);
}

TEST(DefaultShortcutCommands, HoldsTheGivenRowsInTableOrder) {
    // Stops the test if the size is wrong, since the row numbers below reach up to 3166.
    ASSERT_EQ(defaultShortcutCommands().size(), 3166u);
    const struct {
        int row;
        QString command;
        QString description;
    } rows[] = {
        {1, u"7z x"_qs, u"提取完整路径的文件"_qs},
        {2, u"7z a"_qs, u"添加文件到压缩包"_qs},
        {3, u"7z l"_qs, u"列出压缩包的内容"_qs},
        {4, u"ab"_qs, u"测试Apache http服务器的工具"_qs},
        {5, u"ab -h"_qs, u"显示ab命令使用说明"_qs},
        {150, u"awk"_qs, u"用于在linux/unix下对文本和数据进行处理的编程语言"_qs},
        {151, u"-F fs"_qs, u"指定输入分隔符"_qs},
        {476, u"p"_qs, u"打印堆栈顶部的值并以换行符结束语句"_qs},
        {483, u"q"_qs, u"退出dc"_qs},
        {517, u"dhcrelay"_qs,
         u"提供中继DHCP和BOOTP请求，连接无DHCP服务器子网到其它子网的DHCP服务器，支持DHCPv4/BOOTP和DHCPv6协议"_qs},
        {543, u"dig -x<IP地址>"_qs, u"执行逆向域名查询"_qs},
        {579, u"dnf –version"_qs, u"查看安装在系统中的DNF包管理器的版本"_qs},
        {734, u"C-x C-c"_qs, u"退出Emacs"_qs},
        {1046, u"shopt"_qs, u"Toggle the values of variables controlling optional behavior."_qs},
        {1814, u"Ctrl+O"_qs, u"保存修改"_qs},
        {2433, u"set -u"_qs, u"当执行时使用到未定义过的变量，则显示错误信息"_qs},
        {3157, u"yum install -y unzip zip"_qs, u"在CentOS7中安装unzip和zip命令"_qs},
        {3165, u"zipsplit"_qs, u"将较大的zip压缩包分割成各个较小的压缩包"_qs},
        {3166, u"znew"_qs, u"将.Z压缩包重新转化为.gz压缩包"_qs},
        // Told in words; the host names are reserved ones.
        {924, u"getent host example.com"_qs, u"列出指定域名的DNS记录"_qs},
        {925, u"getent port www.example.com"_qs, u"列出指定主机的已知端口"_qs},
        {1220, u"wget http://example.com/pub/iotop/files/iotop-0.4.4.tar.gz"_qs,
         u"下载iotop安装包"_qs},
        {1221, u"tar zxf iotop-0.4.4.tar.gz"_qs, nullptr},
        {2813, u"ctrl+b  "_qs, u"采用下一个内置面板布局"_qs},
        // Quotes and backslashes are part of the texts.
        {467, u"date -d \"1 day ago\" +%Y-%m-%d"_qs, nullptr},
        {823, u"find. -path \"./sk\" -prune -o -name \"*.txt\" -print"_qs, nullptr},
        {2815, u"ctrl+b \""_qs, nullptr},
        {2399, u"sed a\\"_qs, nullptr},
        {2401, u"sed c\\"_qs, nullptr},
        // Placeholder words and typos stay as they are.
        {1752, u"more +<数字>"_qs, nullptr},
        {1434, u"lftp 用户名:密码@ftp地址:传送端口"_qs, nullptr},
        {153, u"-f scripfile"_qs, nullptr},
    };
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.row);
        EXPECT_EQ(row(expected.row).command(), expected.command);
        // A description given as nullptr is a null QString and means that only the command is
        // compared.
        if (!expected.description.isNull()) {
            EXPECT_EQ(row(expected.row).description(), expected.description);
        }
    }
    // Counted in UTF-16 units: 5 for "wget " with its blank, 18 for the scheme and host, 35 for
    // the path.
    EXPECT_EQ(row(1220).command().size(), 58);
}

TEST(DefaultShortcutCommands, TheFrequentDescriptionsStandOnTheirRowsAlone) {
    // The rows must be listed in ascending order, because the scan below collects them that way
    // and the vectors are compared element by element.
    const struct {
        QString description;
        std::vector<int> rows;
    } frequent[] = {
        {u"显示版本信息"_qs,
         {201,  229,  230,  231,  232,  326,  354,  442,  500,  534,  550,  685,  814, 833,
          1178, 1451, 1573, 1699, 1705, 1745, 2179, 2513, 2685, 2690, 2901, 3035, 3050}},
        {u"显示帮助信息"_qs,
         {44, 71, 200, 649, 729, 832, 1246, 1255, 1302, 1432, 1567, 1579, 2343, 2508, 2624, 3049}},
        {u"显示版本信息并退出"_qs,
         {378, 1038, 1080, 1137, 1372, 1486, 1913, 2382, 2390, 2485, 2772, 2875, 2934}},
        {u"显示帮助"_qs,
         {501, 549, 1027, 1708, 1746, 2000, 2140, 2512, 2522, 2661, 2682, 2689, 2896}},
        {u"显示指令执行过程"_qs, {305, 324, 385, 873, 1005, 1013, 1450, 2187, 2194, 2199, 2304}},
        {u"显示帮助信息并退出"_qs,
         {377, 1037, 1079, 1136, 1371, 1485, 1912, 2484, 2771, 2874, 2933}},
        {u"mtools支持的指令"_qs, {1772, 1773, 1774, 1775, 1776, 1777, 1778, 1779, 1780}},
    };
    for (const auto& expected : frequent) {
        SCOPED_TRACE(expected.description.toStdString());
        std::vector<int> found;
        // Scanning the whole catalogue catches both directions: a listed row that lost the
        // description and an unlisted row that gained it.
        for (int number = 1; number <= 3166; ++number) {
            // The whole text has to match. Row 378 says "显示版本信息并退出" and so does not count for the
            // shorter "显示版本信息".
            if (row(number).description() == expected.description) {
                found.push_back(number);
            }
        }
        EXPECT_EQ(found, expected.rows);
    }
}

TEST(DefaultShortcutCommands, DashesAndBlanksKeepTheirCodePoints) {
    // Look-alike characters are written as escapes so that they can be told apart in the source.
    // Rows 2547 and 2549 have the plain hyphen, in contrast to U+FF0D in row 2548, and row 2813
    // ends with two blanks that an editor might strip.
    const struct {
        int row;
        std::u16string codeUnits;
    } rows[] = {
        {433, u"chkconfig \u2013level 35 crond on"},
        {579, u"dnf \u2013version"},
        // U+FF0D is written as the bytes EF BC 8D before a "c": a hex escape would take it in.
        {2548, u"pip install speedtest\uFF0Dcli"},
        {2547, u"speedtest-cli"},
        {2549, u"easy_install speedtest-cli"},
        {2813, u"ctrl+b\u0020\u0020"},
    };
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.row);
        const QString& command = row(expected.row).command();
        // utf16() points to 16-bit units of another type, hence the cast. Passing the size makes
        // the comparison cover exactly the command, trailing blanks included.
        EXPECT_EQ(
            std::u16string(reinterpret_cast<const char16_t*>(command.utf16()), command.size()),
            expected.codeUnits);
    }
}

TEST(DefaultShortcutCommands, EveryReadGivesTheSameList) {
    // auto& binds to the returned list itself; plain auto would copy it, and the addresses below
    // would differ.
    auto& first = defaultShortcutCommands();
    auto& second = defaultShortcutCommands();
    EXPECT_EQ(&first, &second);
    // Compared relative to the count before, with no use taken as 0, so the test also holds when
    // row 10 has been used already.
    const int64_t before = second[9].usageCount().value_or(0);
    first[9].updateUsage();
    EXPECT_EQ(second[9].usageCount().value_or(0), before + 1);
    EXPECT_EQ(second[9].lastUsed(), first[9].lastUsed());
}

TEST(DefaultShortcutCommands, EqualRowsStaySeparate) {
    // Element 766 is row 767, whose two texts equal those of row 1428.
    ShortcutCommand& help = defaultShortcutCommands()[766];
    const ShortcutCommand& sameHelp = row(1428);
    ASSERT_EQ(help.command(), sameHelp.command());
    ASSERT_EQ(help.description(), sameHelp.description());
    help.updateUsage();
    // Uses belong to the row, not to its texts. This holds only while no other test in this
    // process uses row 1428.
    EXPECT_FALSE(sameHelp.usageCount().has_value());
    EXPECT_FALSE(sameHelp.lastUsed().has_value());
}

TEST(DefaultShortcutCommands, TwoUsesCountTwo) {
    // Element 3157, row 3158. The exact count of 2 below needs a row that no other test here uses.
    ShortcutCommand& zipinfo = defaultShortcutCommands()[3158 - 1];
    zipinfo.updateUsage();
    zipinfo.updateUsage();
    EXPECT_EQ(zipinfo.usageCount(), 2);
}

// Uses live in memory only: a process started after uses were recorded here sees none. The
// test runs itself again as that process.
TEST(DefaultShortcutCommands, ANewProcessStartsWithNoUse) {
    constexpr char kChild[] = "KORVANE_CATALOGUE_NEW_PROCESS";
    // Set only in the child. That run checks the rows and returns; without the return it would
    // start a child of its own, and so on without end.
    if (qEnvironmentVariableIsSet(kChild)) {
        for (const auto& command : defaultShortcutCommands()) {
            ASSERT_FALSE(command.usageCount().has_value()) << command.command().toStdString();
            ASSERT_FALSE(command.lastUsed().has_value()) << command.command().toStdString();
        }
        return;
    }
    // The use has to be recorded before the child starts, or there would be nothing that could
    // carry over.
    defaultShortcutCommands().front().updateUsage();
    QProcess child;
    // The child gets the whole environment of this process plus the marker. An environment with
    // the marker alone would lack whatever else the program needs to start.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChild, "1");
    child.setProcessEnvironment(environment);
    // The child's output goes straight to this process's output, so a failing command is named
    // there.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter keeps the child to this one test. Other tests would record uses in the child
    // itself and spoil its check.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=DefaultShortcutCommands.ANewProcessStartsWithNoUse"_qs});
    ASSERT_TRUE(child.waitForFinished(-1));
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // A gtest program ends with 0 only if its tests passed, so a failed check in the child arrives
    // here.
    EXPECT_EQ(child.exitCode(), 0);
}

}  // namespace
