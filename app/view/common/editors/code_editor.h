#pragma once
// The code editor of every screen that shows source text: a QScintilla editor with the
// document in one monospace size, a gutter of line numbers, a fold margin and a colour
// theme, highlighting one language given by name. Screens say what differs through
// CodeEditorOptions instead of setting QScintilla up themselves.
//
//   CodeEditorOptions options;
//   options.language = QStringLiteral("bash");
//   QsciScintilla* editor = createCodeEditor(options, parent);
//
// Language names are the ones common highlighters use: bash, json, yaml, javascript, xml,
// css, scss, php, python, ruby, go, java, cpp, c, lua, swift, dart, makefile, markdown,
// pgsql, and haml, sas, nginx, dns and django, which QScintilla has no grammar for and
// which lexers of our own draw (view/common/editors/lexers/). A name not listed shows plain text
// in the theme's colours. The theme reaches every style of a lexer by what the style is
// (a comment, a keyword, a string, ...), so a lexer of the screen's own is coloured too,
// as far as its style descriptions tell.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QsciLexer;
class QsciScintilla;
class QObject;
class QWidget;

struct CodeEditorTheme {
    QColor background;
    QColor text;
    QColor comment;
    bool italicComments = true;
    QColor keyword;
    QColor string;
    QColor number;
    QColor literal;   // true, false, null
    QColor variable;  // variables, attributes, properties, keys, selectors of classes
    QColor tag;       // tag names, headings, make targets
    QColor meta;      // pre-processor lines, decorators, function names, links, bullets
    QColor builtIn;   // class names, types, built-in functions
    QColor gutterBackground;
    QColor gutterText;
    QColor selection;
    QColor caret;

    // The published Atom One Light theme.
    static CodeEditorTheme atomOneLight();
    // The published Monokai Sublime theme, light text on a dark ground.
    static CodeEditorTheme monokaiSublime();
};

// Words drawn in a colour and weight of their own, whole words only.
struct CodeEditorWords {
    QStringList words;
    QColor color;
    bool bold = false;
    bool italic = false;
};

struct CodeEditorOptions {
    QString language = QStringLiteral("json");
    // A lexer of the screen's own in place of the language's; the editor takes it over.
    QsciLexer* lexer = nullptr;
    CodeEditorTheme theme = CodeEditorTheme::atomOneLight();
    int fontPixelSize = 16;
    bool lineNumbers = true;
    // A column of fold markers, 20 wide.
    bool foldMargin = true;
    bool readOnly = false;
    bool wrap = false;
    // For "bash" only: a table of words over the shell's colours, drawn by a shell lexer of
    // our own (ShellWordLexer) in place of the built-in one.
    QList<CodeEditorWords> words;
};

QsciScintilla* createCodeEditor(const CodeEditorOptions& options, QWidget* parent = nullptr);

// The lexer of a language name, or null for plain text.
QsciLexer* createLexer(const QString& language, QObject* parent);

// Colours the editor, its lexer (when it has one) and its margins, with the document in
// the given pixel size; for a change of theme after creation.
void applyCodeEditorTheme(QsciScintilla* editor, const CodeEditorTheme& theme, int fontPixelSize);
