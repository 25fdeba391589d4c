/*
 * Fills in a set of options for the general code editor and lets it build the widget; the theme is
 * picked from the brightness at the time of creation.
 */
#include "view/desktop/command/command_code_editor.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/editors/code_editor.h"

namespace {

constexpr int kCommandCodePixels = 14;

// The table is built on the first call and shared by later ones. The colours are written as
// 0xAARRGGBB, and the two flags are bold and italic, in that order.
const QList<CodeEditorWords>& commandWords() {
    static const QList<CodeEditorWords> words = {
        {{"grep", "rm", "mv"}, QColor::fromRgba(0xFFCC7832), true, false},
        {{"ls"}, QColor::fromRgba(0xFF6897BB), false, true},
        {{"cd", "pwd", "mkdir", "chmod", "chown"}, QColor::fromRgba(0xFF4E9A06), true, false},
        {{"echo", "cat", "nano", "vi"}, QColor::fromRgba(0xFF6897BB), true, false},
    };
    return words;
}

}  // namespace

CodeEditorTheme commandCodeTheme(bool dark) {
    if (dark) {
        return CodeEditorTheme::monokaiSublime();
    }
    CodeEditorTheme light = CodeEditorTheme::atomOneLight();
    // Changes a local copy of the theme, so only the plain text colour differs and the other
    // colours stay as they were.
    light.text = QColor::fromRgba(0xFF0E0E0E);
    return light;
}

QsciScintilla* createCommandCodeEditor(bool wrap, QWidget* parent) {
    CodeEditorOptions options;
    options.language = QStringLiteral("bash");
    options.theme = commandCodeTheme(currentAppTheme().brightness == Brightness::Dark);
    options.fontPixelSize = kCommandCodePixels;
    options.lineNumbers = false;
    options.foldMargin = false;
    options.wrap = wrap;
    options.words = commandWords();
    return createCodeEditor(options, parent);
}
