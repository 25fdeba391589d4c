#include "view/desktop/command/command_code_editor.h"

#include "view/common/code_editor.h"

namespace {

constexpr int kCommandCodePixels = 14;

}  // namespace

QsciScintilla* createCommandCodeEditor(bool wrap, QWidget* parent) {
    CodeEditorOptions options;
    options.language = QStringLiteral("bash");
    options.fontPixelSize = kCommandCodePixels;
    options.lineNumbers = false;
    options.foldMargin = false;
    options.wrap = wrap;
    return createCodeEditor(options, parent);
}
