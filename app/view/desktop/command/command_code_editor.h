#pragma once
// The code editor of the command form and of the send dialog: shell highlighting at 14
// pixels with the quick commands' table of words (grep, rm and mv bold in orange, ls
// italic in blue, cd, pwd, mkdir, chmod and chown bold in green, echo, cat, nano and vi
// bold in blue), on a dark theme in the dark mode and dark text in the light one.

struct CodeEditorTheme;
class QsciScintilla;
class QWidget;

CodeEditorTheme commandCodeTheme(bool dark);
QsciScintilla* createCommandCodeEditor(bool wrap, QWidget* parent);
