/*
 * Builds wrapping rows of tool buttons that format the text of a RichTextEdit, and keeps their
 * checked state in step with the cursor. A press calls the editor or one of the two callbacks
 * handed in; menus and toggles go through the editor's attribute methods, where an undefined value
 * takes an attribute away. Each toggle also leaves a closure in _followers, and the editor's
 * attributesChanged runs them all again, so the formatting itself is kept in the editor alone. The
 * editor is not owned and has to be alive whenever a button is pressed or the closures run.
 */
#include "view/desktop/notes/widget/note_editor_toolbar.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "view/common/flow_layout.h"
#include "view/common/icons/app_icons.h"
#include "view/desktop/notes/widget/rich_text_edit.h"
#include "view/desktop/notes/widget/rich_text_translations.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kToolbarIconSize = 18;

// name is the text shown in the menu, and rgb holds the alpha in its top byte, FF being opaque.
struct ToolbarSwatch {
    const char* name;
    QRgb rgb;
};

// The colours a menu offers, as hex digits AARRGGBB once chosen.
constexpr ToolbarSwatch kToolbarSwatches[] = {
    {"#000000", 0xFF000000}, {"#E60000", 0xFFE60000}, {"#FF9900", 0xFFFF9900},
    {"#FFFF00", 0xFFFFFF00}, {"#008A00", 0xFF008A00}, {"#0066CC", 0xFF0066CC},
    {"#9933FF", 0xFF9933FF}, {"#FFFFFF", 0xFFFFFFFF}, {"#888888", 0xFF888888},
};

// The grey frame keeps a swatch visible where its colour matches the menu's background, as white
// does on a white menu.
QIcon swatchIcon(const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The outline of a rectangle also covers the pixels at its right and bottom ends, so 15 by 15
    // fills pixels 0 to 15 of the 16; the full rectangle would put those two edges outside the
    // pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// A colour as the delta stores it: "#" and eight upper-case hexadecimal digits.
QString deltaColorText(const QColor& color) {
    // The alpha comes first, so the opaque red 0xFFE60000 is stored as "#FFE60000", not as the six
    // digits its menu entry shows.
    return QLatin1Char('#') + argbText(color);
}

// The value that means "take the attribute away" to the editor's setters. A JSON null would not
// do: it is a value, and the setters would store it.
QJsonValue removed() {
    return QJsonValue(QJsonValue::Undefined);
}

// The colour is read from the theme at the moment of the call, and the same size goes to the icon
// and to the button.
void showToolbarIcon(QToolButton* button, AppIcon which) {
    button->setIcon(coloredIcon(which, currentAppTheme().iconColor, kToolbarIconSize));
    button->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
}

// Works on a copy of the button's font, which style changes in place before it is set back. The
// pixel size is set first, so a style that sets its own size would win.
void showToolbarLabel(QToolButton* button, const QString& label,
                      const std::function<void(QFont&)>& style) {
    QFont font = button->font();
    font.setPixelSize(15);
    style(font);
    button->setFont(font);
    button->setText(label);
}

// The button opens its menu at once, without a separate arrow.
QMenu* toolbarMenu(QToolButton* button) {
    // setMenu does not take ownership, so the button is the menu's parent and deletes it.
    auto* items = new QMenu(button);
    button->setMenu(items);
    button->setPopupMode(QToolButton::InstantPopup);
    return items;
}

}  // namespace

// The layout has to be set before the first group, because addControl adds to layout(). The groups
// run in the order the buttons appear in. The last follow() gives the toggles their state for the
// present cursor, as no signal has come yet.
NoteEditorToolbar::NoteEditorToolbar(RichTextEdit* editor, std::function<void()> openLink,
                                     std::function<void()> openSearch, QWidget* parent)
    : QWidget(parent), _editor(editor) {
    setObjectName(QStringLiteral("noteToolbar"));
    new FlowLayout(this, 2, 2, FlowLayout::Rows::Centred);
    _addHistory();
    _addFontSizes();
    _addCharacterMarks();
    _addColours();
    _addHeadings();
    _addLineFormats();
    _addOthers(std::move(openLink), std::move(openSearch));
    connect(_editor, &RichTextEdit::attributesChanged, this, &NoteEditorToolbar::follow);
    follow();
}

void NoteEditorToolbar::_addHistory() {
    showToolbarIcon(addControl(QStringLiteral("撤销"), [this] { _editor->undo(); }), AppIcon::Undo);
    showToolbarIcon(addControl(QStringLiteral("重做"), [this] { _editor->redo(); }), AppIcon::Redo);
}

// The button gets an empty function, as a press only opens the menu; the entries do the work. The
// size is stored under the names "small", "large" and "huge", and the last entry removes it.
void NoteEditorToolbar::_addFontSizes() {
    QToolButton* size = addControl(QStringLiteral("字号"), {});
    showToolbarIcon(size, AppIcon::TextSize);
    QMenu* sizes = toolbarMenu(size);
    for (const auto& [label, value] :
         {std::pair{"小", "small"}, {"大", "large"}, {"超大", "huge"}}) {
        // The capture makes a QString of its own for each entry, which the action keeps after the
        // loop has ended.
        sizes->addAction(richTextText(QString::fromUtf8(label)), this,
                         [this, value = QString::fromUtf8(value)] {
                             _editor->setCharAttribute(QStringLiteral("size"), value);
                         });
    }
    sizes->addAction(richTextText(QStringLiteral("清除")), this,
                     [this] { _editor->setCharAttribute(QStringLiteral("size"), removed()); });
}

// Bold to strikethrough, inline code, subscript and superscript: toggles of the characters
// that show the attribute at the cursor.
void NoteEditorToolbar::_addCharacterMarks() {
    const struct {
        const char* key;
        const char* label;
        const char* name;
        void (*style)(QFont&);
    } marks[] = {
        {"加粗", "B", "bold", [](QFont& f) { f.setBold(true); }},
        {"斜体", "I", "italic", [](QFont& f) { f.setItalic(true); }},
        {"下划线", "U", "underline", [](QFont& f) { f.setUnderline(true); }},
        {"删除线", "S", "strike", [](QFont& f) { f.setStrikeOut(true); }},
    };
    // The table is local to this method, so the closures take the attribute's name by value; a
    // reference into the table would dangle at the first press.
    for (const auto& mark : marks) {
        const QString name = QLatin1String(mark.name);
        QToolButton* button =
            addControl(QString::fromUtf8(mark.key), [this, name] { _toggleChar(name); });
        showToolbarLabel(button, QLatin1String(mark.label), mark.style);
        _followChar(button, name, true);
    }
    QToolButton* code =
        addControl(QStringLiteral("行内代码"), [this] { _toggleChar(QStringLiteral("code")); });
    showToolbarIcon(code, AppIcon::Code);
    _followChar(code, QStringLiteral("code"), true);
    for (const auto& [key, label, value] :
         {std::tuple{"下标", "x₂", "sub"}, {"上标", "x²", "super"}}) {
        const QString script = QString::fromUtf8(value);
        QToolButton* button = addControl(QString::fromUtf8(key), [this, script] {
            // Both scripts share the one attribute "script", so a character has at most one of
            // them. With "super" at the cursor, pressing "下标" finds "super" unequal to "sub" and
            // stores "sub" in its place; pressing it again removes the attribute.
            const bool on =
                _editor->currentCharAttributes().value(QStringLiteral("script")) == script;
            _editor->setCharAttribute(QStringLiteral("script"),
                                      on ? removed() : QJsonValue(script));
        });
        showToolbarLabel(button, QString::fromUtf8(label), [](QFont&) {});
        _followChar(button, QStringLiteral("script"), script);
    }
}

void NoteEditorToolbar::_addColours() {
    QToolButton* color = addControl(QStringLiteral("文字颜色"), {});
    showToolbarIcon(color, AppIcon::TextColor);
    _addColourMenu(color, QStringLiteral("color"));
    QToolButton* background = addControl(QStringLiteral("背景颜色"), {});
    showToolbarIcon(background, AppIcon::FillColor);
    _addColourMenu(background, QStringLiteral("background"));
    showToolbarIcon(
        addControl(QStringLiteral("清除格式"), [this] { _editor->clearCharAttributes(); }),
        AppIcon::FormatClear);
}

// The level is stored as a number, 1 to 3, in the attribute "header" of every selected line.
// Ordinary text is the absence of that attribute, not a level 0.
void NoteEditorToolbar::_addHeadings() {
    QToolButton* heading = addControl(QStringLiteral("标题样式"), {});
    showToolbarIcon(heading, AppIcon::Heading);
    QMenu* headings = toolbarMenu(heading);
    for (int level = 1; level <= 3; ++level) {
        headings->addAction(richTextText(QStringLiteral("标题%1").arg(level)), this, [this, level] {
            _editor->setLineAttribute(QStringLiteral("header"), level);
        });
    }
    headings->addAction(richTextText(QStringLiteral("正文")), this,
                        [this] { _editor->setLineAttribute(QStringLiteral("header"), removed()); });
}

// The lists, the code block and the quote: toggles of the line that show the line's
// attribute; then the indent.
void NoteEditorToolbar::_addLineFormats() {
    const struct {
        const char* key;
        AppIcon which;
        const char* name;
        const char* value;  // null: true
    } lines[] = {
        {"有序列表", AppIcon::ListNumbered, "list", "ordered"},
        {"无序列表", AppIcon::ListBulleted, "list", "bullet"},
        {"任务列表", AppIcon::ListChecked, "list", "unchecked"},
        {"代码块", AppIcon::CodeBlock, "code-block", nullptr},
        {"引用", AppIcon::Quote, "blockquote", nullptr},
    };
    // The three lists share the attribute "list", so one replaces another: on an "ordered" line,
    // the bullet button finds a different value and stores "bullet". The code block and the quote
    // have attributes of their own, with the value true.
    for (const auto& line : lines) {
        const QString name = QLatin1String(line.name);
        const QJsonValue value =
            line.value == nullptr ? QJsonValue(true) : QJsonValue(QLatin1String(line.value));
        QToolButton* button = addControl(QString::fromUtf8(line.key), [this, name, value] {
            // A ticked check-list line is a check-list line too.
            const QJsonValue now = _editor->currentLineAttributes().value(name);
            // toggleLineAttribute compares for equality, so on a "checked" line it would store
            // "unchecked" and merely untick the line. Removing the attribute here makes the button
            // end the list instead.
            if (value == QJsonValue(QStringLiteral("unchecked")) &&
                now == QJsonValue(QStringLiteral("checked"))) {
                _editor->setLineAttribute(name, removed());
            } else {
                _editor->toggleLineAttribute(name, value);
            }
        });
        showToolbarIcon(button, line.which);
        // _followLine compares with a single value and would show the button unpressed on a ticked
        // line, so this button has a follower that accepts both states.
        if (value == QJsonValue(QStringLiteral("unchecked"))) {
            button->setCheckable(true);
            _followers.append([this, button] {
                const QJsonValue list =
                    _editor->currentLineAttributes().value(QStringLiteral("list"));
                button->setChecked(list == QJsonValue(QStringLiteral("unchecked")) ||
                                   list == QJsonValue(QStringLiteral("checked")));
            });
        } else {
            _followLine(button, name, value);
        }
    }
    // The indent buttons only send a step of one; changeIndent keeps the level in its range.
    showToolbarIcon(addControl(QStringLiteral("增加缩进"), [this] { _editor->changeIndent(1); }),
                    AppIcon::IndentIncrease);
    showToolbarIcon(addControl(QStringLiteral("减少缩进"), [this] { _editor->changeIndent(-1); }),
                    AppIcon::IndentDecrease);
}

// Opening the link dialog and the search bar is left to the callbacks, so the toolbar knows
// neither. A callback that is empty leaves its button without an action.
void NoteEditorToolbar::_addOthers(std::function<void()> openLink,
                                   std::function<void()> openSearch) {
    showToolbarIcon(addControl(QStringLiteral("插入链接"), openLink), AppIcon::Link);
    showToolbarIcon(addControl(QStringLiteral("查找"), openSearch), AppIcon::Search);
    showToolbarIcon(addControl(QStringLiteral("剪切"), [this] { _editor->cut(); }), AppIcon::Cut);
    showToolbarIcon(addControl(QStringLiteral("复制"), [this] { _editor->copy(); }), AppIcon::Copy);
    showToolbarIcon(addControl(QStringLiteral("粘贴"), [this] { _editor->paste(); }),
                    AppIcon::Paste);
}

// An attribute that is missing reads as undefined, for which toBool() gives false, so the first
// press stores true and the next removes the name rather than storing false.
void NoteEditorToolbar::_toggleChar(const QString& name) {
    const bool on = _editor->currentCharAttributes().value(name).toBool();
    _editor->setCharAttribute(name, on ? removed() : QJsonValue(true));
}

// Qt flips a checkable button by itself on a click. The attributesChanged that the edit emits then
// sets it from the editor, so the attribute decides what the button shows in the end.
void NoteEditorToolbar::_followChar(QToolButton* button, const QString& name,
                                    const QJsonValue& value) {
    button->setCheckable(true);
    _followers.append([this, button, name, value] {
        button->setChecked(_editor->currentCharAttributes().value(name) == value);
    });
}

// As _followChar, but for the line that holds the cursor; with several lines selected the button
// shows that one line, not all of them.
void NoteEditorToolbar::_followLine(QToolButton* button, const QString& name,
                                    const QJsonValue& value) {
    button->setCheckable(true);
    _followers.append([this, button, name, value] {
        button->setChecked(_editor->currentLineAttributes().value(name) == value);
    });
}

// name is the attribute to set, "color" or "background", so both menus share this code. The
// entries keep their own copies of name and color.
void NoteEditorToolbar::_addColourMenu(QToolButton* button, const QString& name) {
    QMenu* items = toolbarMenu(button);
    for (const ToolbarSwatch& swatch : kToolbarSwatches) {
        const QColor color = QColor::fromRgba(swatch.rgb);
        items->addAction(swatchIcon(color), QLatin1String(swatch.name), this, [this, name, color] {
            _editor->setCharAttribute(name, deltaColorText(color));
        });
    }
    items->addSeparator();
    items->addAction(richTextText(QStringLiteral("清除颜色")), this,
                     [this, name] { _editor->setCharAttribute(name, removed()); });
}

// Makes one button, adds it to the layout and records it under its untranslated key, by which
// control() finds it whatever the language. An empty pressed leaves the click unconnected, as the
// menu buttons need.
QToolButton* NoteEditorToolbar::addControl(const QString& key,
                                           const std::function<void()>& pressed) {
    auto* button = new QToolButton(this);
    button->setToolTip(richTextText(key));
    button->setAccessibleName(key);
    button->setAutoRaise(true);
    // The editor keeps the keyboard focus when a button is pressed, so typing goes on at once with
    // the new format.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(30, 30);
    // Without this a button with a menu would draw its small arrow over the icon.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    if (pressed) {
        connect(button, &QToolButton::clicked, this, pressed);
    }
    layout()->addWidget(button);
    _controls.append({key, button});
    return button;
}

// Returns the first button recorded under the key, so keys have to differ for each button to be
// reachable.
QToolButton* NoteEditorToolbar::control(const QString& key) const {
    for (const auto& [name, button] : _controls) {
        if (name == key) {
            return button;
        }
    }
    return nullptr;
}

// Each follower reads the editor afresh and depends on no other, so their order does not matter.
void NoteEditorToolbar::follow() {
    for (const auto& follower : _followers) {
        follower();
    }
}
