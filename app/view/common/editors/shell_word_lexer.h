#pragma once
// A shell highlighter of our own, for editors that draw a table of words in colours, bold
// or italic of their own over the shell's usual colours (the quick-command editors). The
// built-in shell lexer styles inside Scintilla, where nothing can be added to it, and
// indicators can colour text but cannot make it bold; so this lexer styles the text
// itself: comments, quoted strings, parameter expansions, numbers, operators, the shell's
// keywords and the table's words, each a whole word (letters, digits, "_" and every
// character outside ASCII continue a word).
//
// The styles describe themselves as the code editor's theme expects ("Comment", "Keyword",
// ...), so the theme colours them; the words keep their own colour and weight in every
// theme.

#include "view/common/editors/code_editor.h"

#include <Qsci/qscilexercustom.h>

#include <QList>

class ShellWordLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style {
        Default,
        Comment,
        Keyword,
        DoubleQuotedString,
        SingleQuotedString,
        Number,
        ParameterExpansion,
        Operator,
        // One style per entry of the word table, in its order.
        FirstWord,
    };

    ShellWordLexer(QList<CodeEditorWords> words, QObject* parent);

    const char* language() const override { return "Shell"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // Gives the table's styles their colours and weights on top of `font`; the theme calls
    // it after colouring the shell's styles.
    void applyWordStyles(const QFont& font);

private:
    int _styleOfWord(const QByteArray& word) const;

    QList<CodeEditorWords> _words;
};
