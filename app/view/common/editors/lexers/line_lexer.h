#pragma once
// The base of our own small highlighters, for the languages QScintilla has no grammar
// for (haml, sas, nginx, dns, django). A language styles one line at a time and hands on
// a number saying what the next line starts inside (a block comment, a tag, a statement
// begun on the line before); Scintilla keeps that number per line, so an edit restyles
// from the line it touched onwards and never from the top of the document.
//
// The styles are one set for every language, and describe themselves as the code editor's
// theme expects ("Comment", "Keyword", ...), so every theme colours them.

#include <Qsci/qscilexercustom.h>

#include <QByteArray>

#include <string_view>

class LineLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style {
        Default,
        Comment,
        Keyword,
        String,
        Number,
        Variable,
        Tag,
        Attribute,
        Meta,
        BuiltIn,
        Operator,
        StyleCount
    };

    explicit LineLexer(QObject* parent);

    QString description(int style) const override;
    void styleText(int start, int end) override;

    // Letters, digits, "_" and every byte outside ASCII continue a word.
    static bool isWordByte(char byte);
    // The end of a quoted string that starts at `from` (its opening quote): past the
    // closing quote, or the end of the text; a backslash escapes the next byte when
    // `escapes` is set.
    static qsizetype quotedEnd(const QByteArray& text, qsizetype from, bool escapes = true);
    // Whether `word` is one of `words`, ignoring ASCII case when `anyCase` is set.
    template <size_t N>
    static bool isOneOf(std::string_view word, const std::string_view (&words)[N],
                        bool anyCase = false) {
        for (std::string_view candidate : words) {
            if (sameWord(word, candidate, anyCase)) {
                return true;
            }
        }
        return false;
    }
    static bool sameWord(std::string_view a, std::string_view b, bool anyCase);

protected:
    // One line being styled: its text without the line end, and the first byte not styled
    // yet. Styling moves `at` forward; what is left at the end is styled as Default.
    class Line {
    public:
        Line(LineLexer& lexer, QByteArray text) : text(std::move(text)), _lexer(lexer) {}

        const QByteArray text;
        qsizetype at = 0;

        bool atEnd() const { return at >= text.size(); }
        char current() const { return at < text.size() ? text.at(at) : '\0'; }
        char next() const { return at + 1 < text.size() ? text.at(at + 1) : '\0'; }
        bool startsWith(std::string_view prefix) const;
        // The end of the word that starts at `from` (`from` itself when no word starts
        // there).
        qsizetype wordEnd(qsizetype from) const;
        qsizetype wordEnd() const { return wordEnd(at); }
        std::string_view view(qsizetype from, qsizetype to) const {
            return std::string_view(text.constData() + from, size_t(to - from));
        }
        // Blanks and tabs from `at` on.
        qsizetype blanksEnd() const;
        // Styles the bytes from `at` to `end` (at most the line's end) and moves there.
        void styleTo(qsizetype end, int style);
        void styleRest(int style) { styleTo(text.size(), style); }

    private:
        LineLexer& _lexer;
    };

    // Styles the whole of one line, starting in `state` (0 at the top of the document);
    // the state the next line starts in.
    virtual int styleLine(Line& line, int state) = 0;
};
