/*
 * Holds one table of Chinese and English pairs and turns it, on the first lookup, into a hash for
 * each of the two locales. richTextText then picks the text for the locale that is current at the
 * time of the call.
 */
#pragma once
// The rich-text note editor's own translations: the tooltips of its toolbar, its menus, its
// find bar and its link dialog, in the application's language (core/i18n/messages.h). A key
// is the zh_CN text.

#include "core/i18n/messages.h"

#include <QString>

namespace rich_text_translations {

struct RichTextEntry {
    const char* key;
    const char* enUS;
};

// The order of the pairs carries no meaning, since they end up in hashes. A key entered twice
// would compile, and the later English text would silently replace the earlier one.
constexpr RichTextEntry kRichTextEntries[] = {
    {"撤销", "Undo"},
    {"重做", "Redo"},
    {"字号", "Font size"},
    {"小", "Small"},
    {"大", "Large"},
    {"超大", "Huge"},
    {"清除", "Clear"},
    {"加粗", "Bold"},
    {"斜体", "Italic"},
    {"下划线", "Underline"},
    {"删除线", "Strikethrough"},
    {"行内代码", "Inline code"},
    {"下标", "Subscript"},
    {"上标", "Superscript"},
    {"文字颜色", "Text color"},
    {"背景颜色", "Background color"},
    {"清除颜色", "Clear color"},
    {"清除格式", "Clear format"},
    {"标题样式", "Header style"},
    {"标题1", "Heading 1"},
    {"标题2", "Heading 2"},
    {"标题3", "Heading 3"},
    {"正文", "Normal"},
    {"有序列表", "Numbered list"},
    {"无序列表", "Bullet list"},
    {"任务列表", "Checked list"},
    {"代码块", "Code block"},
    {"引用", "Quote"},
    {"增加缩进", "Increase indent"},
    {"减少缩进", "Decrease indent"},
    {"插入链接", "Insert link"},
    {"查找", "Search"},
    {"剪切", "Cut"},
    {"复制", "Copy"},
    {"粘贴", "Paste"},
    {"上一个", "Previous"},
    {"下一个", "Next"},
    {"关闭", "Close"},
    {"文字", "Text"},
    {"链接", "Link"},
    {"取消", "Cancel"},
    {"确定", "Ok"},
};

// The static is filled once, by the first call, and later calls return the same tables.
inline const Translations& richTextTranslations() {
    static const Translations tables = [] {
        QHash<QString, QString> enUS;
        QHash<QString, QString> zhCN;
        for (const RichTextEntry& entry : kRichTextEntries) {
            const QString key = QString::fromUtf8(entry.key);
            enUS.insert(key, QString::fromUtf8(entry.enUS));
            // Chinese maps each key to itself, so "撤销" is found in both tables: as "Undo" under
            // en_US and unchanged under zh_CN.
            zhCN.insert(key, key);
        }
        return Translations{{QStringLiteral("en_US"), enUS}, {QStringLiteral("zh_CN"), zhCN}};
    }();
    return tables;
}

}  // namespace rich_text_translations

// Returns a plain string, so a text already shown must be asked for again after the language
// changes.
inline QString richTextText(const QString& key) {
    return translateIn(rich_text_translations::richTextTranslations(), key, currentLocale().get());
}
