/*
 * Builds the table of built-in settings that ConfigState merges into the stored ones. Small
 * helpers turn the literals into ConfigItem objects, and each call of defaultConfigItems creates
 * new ones. The name of an item is its key in the box, so a renamed item is added as a new setting
 * and the old one stays stored.
 */
#include "core/logic/config/config_defaults.h"

#include "core/model/fields/stored_fields.h"

namespace {

// The group label is saved with the setting. The merge does not update it, so a changed label
// reaches only settings that are added later.
const QString kMisc = QStringLiteral("杂项");
const QString kTerminal = QStringLiteral("终端");
const QString kGeneral = QStringLiteral("通用");

// Takes the group before the type and the tips last, while the ConfigItem constructor wants name,
// tips, type, value, group. Without `options` the merge updates nothing but the tips.
std::shared_ptr<ConfigItem> item(const char16_t* name, const QString& group, const char* type,
                                 vesk::Value value, const char16_t* tips,
                                 std::optional<ConfigOptions> options = std::nullopt) {
    return std::make_shared<ConfigItem>(QString::fromUtf16(name), QString::fromUtf16(tips),
                                        QString::fromLatin1(type), std::move(value), group,
                                        std::move(options));
}

std::shared_ptr<ConfigItem> text(const char16_t* name, const QString& group, const QString& value,
                                 const char16_t* tips) {
    return item(name, group, "text", textValue(value), tips);
}

// Two choices whose name and tips are given in pairs.
ConfigOptions choices(const char16_t* first, const char16_t* firstTips, const char16_t* second,
                      const char16_t* secondTips) {
    // The ids 1 and 2 are what an option setting stores as its value: "right_click_func" with
    // default 2 means the second choice, opening the context menu.
    return {
        std::make_shared<ConfigOption>(1, QString::fromUtf16(first), QString::fromUtf16(firstTips)),
        std::make_shared<ConfigOption>(2, QString::fromUtf16(second),
                                       QString::fromUtf16(secondTips))};
}

}  // namespace

// Changing a default value here does not reach users who already have the setting stored. Changing
// an id, name or tips of a choice does more: the merge then finds different options and puts the
// stored value back to the default.
QList<std::shared_ptr<ConfigItem>> defaultConfigItems(const QString& downloadPath,
                                                      const ConfigOptions& fontOptions) {
    return {
        text(u"shortcuts", kMisc, QString(), u"快捷键映射配置"),
        item(u"is_first_run", kMisc, "switch", true, u"是否初次启动"),
        item(u"is_import_old_data", kMisc, "switch", false, u"是否已经导入旧数据"),
        text(u"syn_pwd", kMisc, QString(), u"云同步密码"),
        item(u"right_click_func", kTerminal, "option", 2, u"终端右键点击事件",
             choices(u"粘贴", u"粘贴", u"打开右键菜单", u"打开右键菜单")),
        item(u"sync_time", kTerminal, "option", 1, u"云同步自动同步时机",
             choices(u"软件关闭前", u"软件关闭前", u"发生修改时", u"发生修改时")),
        item(u"term_font_size", kTerminal, "number", 16, u"终端默认字体大小(px)"),
        item(u"select_copy", kTerminal, "switch", true, u"终端选中文本自动复制"),
        item(u"sftp_auto_follow", kTerminal, "switch", true, u"SFTP自动跟随终端CD跳转目录"),
        item(u"term_command_tips", kTerminal, "switch", false, u"快捷命令输入提示"),
        item(u"open_sync", kMisc, "switch", false, u"是否开启云同步"),
        item(u"term_auto_close_menu", kTerminal, "switch", false, u"打开终端时自动关闭左侧菜单"),
        item(u"term_auto_open_panel", kTerminal, "switch", true, u"打开终端时自动打开右侧监控面板"),
        item(u"font_family_term", kTerminal, "option", 1, u"终端字体", fontOptions),
        item(u"theme_model", kGeneral, "option", 1, u"主题模式",
             choices(u"暗色", u"暗色模式", u"亮色", u"亮色模式")),
        item(u"font_family", kGeneral, "option", 1, u"系统字体", fontOptions),
        text(u"sftp_download_path", kGeneral, downloadPath, u"Sftp文件默认下载路径"),
    };
}
