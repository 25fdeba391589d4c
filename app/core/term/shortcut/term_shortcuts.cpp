/*
 * Holds the shipped key bindings in one table that serves two lookups: the full list of defaults,
 * and the intent that belongs to a binding's name. The intent is not copied into the bindings, so
 * it has to be looked up by name each time.
 */
#include "core/term/shortcut/term_shortcuts.h"

namespace {

struct Shortcut {
    const char16_t* name;
    const char16_t* description;
    bool control;
    bool shift;
    bool alt;
    const char16_t* key;
    const char16_t* intent;
};

// Stored bindings are matched by these names, so changing one, however oddly spelled, makes the
// bindings users have stored under it unknown. Keys are upper-cased labels, the form
// keyOfUpperLabel() expects: "TAB", not "Tab".
constexpr Shortcut kShortcuts[] = {
    {u"open_help", u"打开快捷键说明", true, false, false, u"F1", u"OpenHelpIntent"},
    {u"copy", u"复制终端内容", true, true, false, u"C", u"CopyIntent"},
    {u"paste", u"粘贴内容到终端", true, true, false, u"V", u"PasteIntent"},
    {u"all_select", u"全选终端内容", true, false, false, u"A", u"AllSelectIntent"},
    {u"ai", u"打开Ai助手", true, false, false, u"R", u"AiIntent"},
    {u"copy_term", u"复制当前终端", true, false, false, u"N", u"CopyTermIntent"},
    {u"next_term", u"切换到下一个标签", false, false, true, u"TAB", u"NextTermIntent"},
    {u"previous_term", u"切换到上一个标签", false, false, true, u"Q", u"PreviousTermIntent"},
    {u"close_term", u"关闭当前标签", true, false, false, u"W", u"CloseTermIntent"},
    {u"font_add_term", u"增大字体", true, false, false, u"=", u"FontAddIntent"},
    {u"font_miniSh_term", u"减小字体", true, false, false, u"-", u"FontMiniIntent"},
};

}  // namespace

QList<ShortcutModel> defaultShortcutModels() {
    QList<ShortcutModel> bindings;
    for (const Shortcut& shortcut : kShortcuts) {
        bindings.append({QString::fromUtf16(shortcut.name),
                         QString::fromUtf16(shortcut.description), shortcut.control, shortcut.shift,
                         shortcut.alt, QString::fromUtf16(shortcut.key)});
    }
    return bindings;
}

std::optional<QString> intentNameOf(const QString& shortcutName) {
    for (const Shortcut& shortcut : kShortcuts) {
        // An exact, case-sensitive match: "Copy" does not find "copy".
        if (shortcutName == QStringView(shortcut.name)) {
            return QString::fromUtf16(shortcut.intent);
        }
    }
    return std::nullopt;
}
