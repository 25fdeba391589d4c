#pragma once
// The code editor of the command form and of the send dialog: shell highlighting at 14
// pixels, in the theme's variant, editable.

class QsciScintilla;
class QWidget;

QsciScintilla* createCommandCodeEditor(bool wrap, QWidget* parent);
