// The settings store: the seventeen defaults of a first start, the merge with a box that
// holds changed, outdated and unknown settings, and changes through updateConfig.

#include "store_world.h"

#include "core/logic/config/config_service_logic.h"
#include "core/model/fields/stored_fields.h"

#include <QDir>
#include <QSignalSpy>

namespace {

QStringList namesOf(const QList<std::shared_ptr<ConfigItem>>& items) {
    QStringList names;
    for (const auto& item : items) {
        names.append(item->name);
    }
    return names;
}

std::shared_ptr<ConfigItem> stored(const char* name, const char* tips, const char* type,
                                   vesk::Value value, const char* group,
                                   std::optional<ConfigOptions> options = std::nullopt) {
    return std::make_shared<ConfigItem>(QString::fromUtf8(name), QString::fromUtf8(tips),
                                        QString::fromUtf8(type), std::move(value),
                                        QString::fromUtf8(group), std::move(options));
}

std::shared_ptr<ConfigOption> option(int64_t id, const char* name, const char* tips) {
    return std::make_shared<ConfigOption>(id, QString::fromUtf8(name), QString::fromUtf8(tips));
}

class Settings : public StoreWorld {
protected:
    std::shared_ptr<ConfigServiceLogic> startSettings() {
        return start<ConfigServiceLogic>(
            [](ConfigServiceLogic& s) { return s.state().configs.size() >= 17; });
    }

    std::shared_ptr<ConfigItem> load(ConfigServiceLogic& service, const char* name) {
        return runTask(service.loadConfig(QString::fromUtf8(name)));
    }
};

TEST_F(Settings, AFirstStartStoresTheSeventeenDefaults) {
    auto service = startSettings();
    EXPECT_EQ(namesOf(service->state().configs.get()),
              QStringList({"font_family", "font_family_term", "is_first_run", "is_import_old_data",
                           "open_sync", "right_click_func", "select_copy", "sftp_auto_follow",
                           "sftp_download_path", "shortcuts", "syn_pwd", "sync_time",
                           "term_auto_close_menu", "term_auto_open_panel", "term_command_tips",
                           "term_font_size", "theme_model"}));
    EXPECT_EQ(
        dumpJson(load(*service, "right_click_func")->toJson()),
        QByteArray(R"({"name":"right_click_func","tips":"终端右键点击事件","type":"option",)"
                   R"("value":2,"options":[{"id":1,"name":"粘贴","tips":"粘贴"},)"
                   R"({"id":2,"name":"打开右键菜单","tips":"打开右键菜单"}],"group":"终端"})"));
    EXPECT_EQ(
        dumpJson(load(*service, "term_font_size")->toJson()),
        QByteArray(R"j({"name":"term_font_size","tips":"终端默认字体大小(px)","type":"number",)j"
                   R"("value":16,"options":null,"group":"终端"})"));
    EXPECT_EQ(dumpJson(load(*service, "theme_model")->toJson()),
              QByteArray(R"({"name":"theme_model","tips":"主题模式","type":"option","value":1,)"
                         R"("options":[{"id":1,"name":"暗色","tips":"暗色模式"},)"
                         R"({"id":2,"name":"亮色","tips":"亮色模式"}],"group":"通用"})"));
    EXPECT_EQ(dumpJson(load(*service, "sync_time")->toJson()),
              QByteArray(R"({"name":"sync_time","tips":"云同步自动同步时机","type":"option",)"
                         R"("value":1,"options":[{"id":1,"name":"软件关闭前","tips":"软件关闭前"},)"
                         R"({"id":2,"name":"发生修改时","tips":"发生修改时"}],"group":"终端"})"));
    EXPECT_EQ(load(*service, "is_first_run")->boolValue(), true);
    EXPECT_EQ(load(*service, "open_sync")->boolValue(), false);
    EXPECT_EQ(load(*service, "term_auto_open_panel")->tips, "打开终端时自动打开右侧监控面板");
    EXPECT_EQ(load(*service, "sftp_auto_follow")->tips, "SFTP自动跟随终端CD跳转目录");
    EXPECT_EQ(load(*service, "shortcuts")->textValue(), "");
    EXPECT_EQ(load(*service, "sftp_download_path")->textValue(),
              QDir::homePath() + "/Downloads/KorvaneDownload");

    const auto fonts = load(*service, "font_family")->options;
    ASSERT_TRUE(fonts.has_value());
    ASSERT_GE(fonts->size(), 2);
    EXPECT_EQ(dumpJson(fonts->at(0)->toJson()),
              QByteArray(R"({"id":1,"name":"1.默认","tips":"1.默认"})"));
    EXPECT_EQ(dumpJson(fonts->at(1)->toJson()),
              QByteArray(R"({"id":2,"name":"2.Alibaba","tips":"1.Alibaba"})"));
    for (qsizetype i = 2; i < fonts->size(); ++i) {
        EXPECT_EQ(fonts->at(i)->id, i + 1);
        EXPECT_EQ(fonts->at(i)->name, QString::number(i + 1) + "." + fonts->at(i)->tips);
    }
    EXPECT_EQ(load(*service, "no_such_setting"), nullptr);
}

TEST_F(Settings, AStoredBoxMergesWithTheDefaults) {
    {
        auto box = vesk::Vesk().openBox<ConfigItem>("configs");
        box->put("term_font_size", stored("term_font_size", "字体大小", "number", 20, "终端"));
        box->put("theme_model", stored("theme_model", "主题模式", "option", 2, "通用",
                                       ConfigOptions{option(1, "暗色", "暗色模式"),
                                                     option(2, "亮色", "亮色模式")}));
        box->put("right_click_func",
                 stored("right_click_func", "终端右键点击事件", "option", 1, "终端",
                        ConfigOptions{option(1, "粘贴", "粘贴"), option(2, "菜单", "菜单")}));
        box->put("font_family",
                 stored("font_family", "系统字体", "option", 5, "通用",
                        ConfigOptions{option(1, "1.默认", "1.默认"), option(5, "5.Gone", "Gone")}));
        box->put("open_sync", stored("open_sync", "old", "text", "yes", "其他"));
        box->put("my_plugin", stored("my_plugin", "插件", "switch", true, "杂项"));
        box->put("select_copy",
                 stored("select_copy", "终端选中文本自动复制", "switch", false, "终端"));
        restart();
    }
    auto service = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& s) { return s.state().configs.size() == 18; });

    const auto fontSize = load(*service, "term_font_size");
    EXPECT_EQ(fontSize->intValue(), 20);
    EXPECT_EQ(fontSize->tips, "终端默认字体大小(px)");
    EXPECT_EQ(load(*service, "theme_model")->intValue(), 2);
    const auto rightClick = load(*service, "right_click_func");
    EXPECT_EQ(rightClick->intValue(), 2);
    EXPECT_EQ(rightClick->options->at(1)->name, "打开右键菜单");
    EXPECT_EQ(load(*service, "font_family")->intValue(), 1);
    const auto openSync = load(*service, "open_sync");
    EXPECT_EQ(openSync->tips, "是否开启云同步");
    EXPECT_EQ(openSync->type, "text") << "type and group are never updated";
    EXPECT_EQ(openSync->group, "其他");
    EXPECT_EQ(openSync->textValue(), "yes");
    EXPECT_EQ(load(*service, "select_copy")->boolValue(), false);
    EXPECT_EQ(load(*service, "my_plugin")->boolValue(), true);
    EXPECT_TRUE(namesOf(service->state().configs.get()).contains("my_plugin"));

    restart();
    service = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& s) { return s.state().configs.size() == 18; });
    EXPECT_EQ(load(*service, "theme_model")->intValue(), 2) << "kept across restarts";
    EXPECT_EQ(load(*service, "term_font_size")->intValue(), 20);
}

TEST_F(Settings, UpdateConfigStoresMergesAndPublishes) {
    auto service = startSettings();
    QSignalSpy published(&service->state().configs, &ObservableSignal::changed);
    runTask(service->updateConfig("open_sync", true));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(load(*service, "open_sync")->boolValue(), true);

    runTask(service->updateConfig("not_a_setting", 1));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(load(*service, "not_a_setting"), nullptr);

    runTask(service->updateConfig("term_font_size", 18.5));
    runTask(service->saveConfig(
        stored("is_import_old_data", "是否已经导入旧数据", "switch", true, "杂项")));
    EXPECT_EQ(published.count(), 2) << "saveConfig publishes nothing";
    restart();
    service = startSettings();
    EXPECT_EQ(load(*service, "open_sync")->boolValue(), true);
    EXPECT_EQ(load(*service, "term_font_size")->numberValue(), 18.5);
    EXPECT_EQ(load(*service, "is_import_old_data")->boolValue(), true);
}

}  // namespace
