// Pinyin sort keys of host group names, against a hand-made table, against ICU's own
// command-line transliterator, and the order of the groups they give.

#include "platform/pinyin/pinyin.h"
#include "core/logic/group/group_state.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Each test feeds UTF-8 names to GroupState rather than to the pinyin code directly. The first two
// ask getSortKey for one name at a time, once against fixed keys and once against what
// plainTranslit makes of uconv's answer; the last passes groups through setSorted and reads the
// order back from the state. Keys are lower case with no blank between syllables, ü becomes v, and
// a space, full-width bracket or emoji in the name passes through.
TEST(Pinyin, SortKeysOfChineseAndLatinNames) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"测试", "ceshi"},
        {"Zoo", "zoo"},
        {"默认分组", "morenfenzu"},
        {"绿色", "lvse"},
        {"女", "nv"},
        {"测试 Server 01", "ceshi server 01"},
        {"Web服务器-生产", "webfuwuqi-shengchan"},
        {"数据库（主）", "shujuku（zhu）"},
        {"😀组", "😀zu"},
        {"", ""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(GroupState::getSortKey(QString::fromUtf8(example.name)),
                  QString::fromUtf8(example.key));
    }
}

// The peer's transliteration with its blanks and tone marks taken out.
QString plainTranslit(const QString& name) {
    QProcess uconv;
    uconv.start("uconv", {"-f", "utf-8", "-t", "utf-8", "-x", "Han-Latin"});
    uconv.write(name.toUtf8());
    uconv.closeWriteChannel();
    // A uconv that is absent, fails or takes over ten seconds gives an empty string, which the
    // caller asserts on before it compares.
    if (!uconv.waitForFinished(10000) || uconv.exitCode() != 0) {
        return {};
    }
    QString text = QString::fromUtf8(uconv.readAllStandardOutput()).remove(u' ');
    // The two strings pair up index by index, so a letter added to one needs its partner at the
    // same place in the other: "lǜ huà dài" ends as "lvhuadai".
    const QString marked = QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü");
    const QString plain = QStringLiteral("aaaaeeeeiiiioooouuuuvvvvv");
    for (qsizetype i = 0; i < marked.size(); ++i) {
        text.replace(marked[i], plain[i]);
    }
    return text.toLower();
}

TEST(Pinyin, AgreesWithIcuOnItsOwnTransliteration) {
    for (const char* name : {"重庆服务器", "生产环境", "阿里云", "腾讯云北京", "日志归档", "绿化带",
                             "女儿国", "运维"}) {
        SCOPED_TRACE(name);
        const QString expected = plainTranslit(QString::fromUtf8(name));
        ASSERT_FALSE(expected.isEmpty()) << "uconv (icu-devtools) did not answer";
        EXPECT_EQ(GroupState::getSortKey(QString::fromUtf8(name)), expected);
    }
}

TEST(Pinyin, GroupsAreListedInSortKeyOrder) {
    const char* names[] = {"Zoo",    "测试",  "abc",  "北京", "Beta",
                           "阿里云", "apple", "运维", "绿色", "lu"};
    GroupState state;
    QList<std::shared_ptr<GroupModel>> groups;
    for (const char* name : names) {
        groups.append(std::make_shared<GroupModel>(name, QString::fromUtf8(name), "FF000000"));
    }
    state.setSorted(groups);
    QStringList order;
    // Sorting by key puts 绿色 (lvse) right after lu, since u precedes v.
    for (const auto& group : state.groups.get()) {
        order.append(group->name);
    }
    // abc < aliyun < apple < beijing < beta < ceshi < lu < lvse < yunwei < zoo
    EXPECT_EQ(order, QStringList({"abc", "阿里云", "apple", "北京", "Beta", "测试", "lu", "绿色",
                                  "运维", "Zoo"}));
}

}  // namespace
