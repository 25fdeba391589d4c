// The shared code editor: which words each language colours, in the Atom One Light colours,
// and the frame around the document (gutter, fold column, size, read-only, wrap).

#include "view/common/editors/code_editor.h"

#include "qt_printers.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFontInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Atom One Light, as published.
const QColor kText(0x38, 0x3A, 0x42);
const QColor kBackground(0xFA, 0xFA, 0xFA);
const QColor kComment(0xA0, 0xA1, 0xA7);
const QColor kKeyword(0xA6, 0x26, 0xA4);
const QColor kString(0x50, 0xA1, 0x4F);
const QColor kNumber(0x98, 0x68, 0x01);
// The same value as kNumber, so a case expecting one of the two cannot tell it from the other; the
// names just say what the word is.
const QColor kVariable(0x98, 0x68, 0x01);
const QColor kTag(0xE4, 0x56, 0x49);
const QColor kMeta(0x40, 0x78, 0xF2);
const QColor kBuiltIn(0xC1, 0x84, 0x01);

// What Scintilla holds for one style number: text colour, background and slant.
struct Look {
    QColor color;
    QColor paper;
    bool italic = false;
};

// The colours Scintilla paints `word` with, the first time it occurs in the editor's text.
Look lookOf(QsciScintilla& editor, const QString& word) {
    // Scintilla styles text lazily, as it is needed for painting, and these editors are never
    // shown. Colouring from 0 to -1, the end of the document, makes the style bytes valid before
    // they are read.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    // Scintilla counts positions in bytes, so the word is searched in the UTF-8 text. An index
    // into the QString would be off after the first character outside ASCII.
    const QByteArray bytes = editor.text().toUtf8();
    const qsizetype at = bytes.indexOf(word.toUtf8());
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // do not compile in a function that returns one.
    EXPECT_GE(at, 0) << word.toStdString();
    const auto style = int(
        editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    // Scintilla packs a colour as 0xBBGGRR, with red in the lowest byte. The keyword colour A6 26
    // A4 arrives as 0xA426A6: the low byte A6 is red, then 26, then A4 for blue.
    const auto bgr = [](long value) {
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    };
    const auto property = [&](unsigned int message) {
        return editor.SendScintilla(message, static_cast<unsigned long>(style));
    };
    return {bgr(property(QsciScintillaBase::SCI_STYLEGETFORE)),
            bgr(property(QsciScintillaBase::SCI_STYLEGETBACK)),
            property(QsciScintillaBase::SCI_STYLEGETITALIC) != 0};
}

// One expectation. The style is read at the first byte of the first occurrence of the word, so the
// text must not hold the same letters earlier with another meaning, and the rest of a longer word
// is not checked.
struct WordCase {
    const char* language;
    const char* text;
    const char* word;
    QColor color;
};

TEST(CodeEditor, EachLanguageColoursItsOwnWords) {
    // Several texts appear twice to show that context decides. In sas a star opens a comment at
    // the start of a statement but multiplies in "2 * 3"; in haml "if" is a keyword after "-" and
    // plain text after a tag, and a line indented under "-#" belongs to the comment while the next
    // unindented one does not.
    const WordCase cases[] = {
        {"bash", "if true; then echo hi; fi # done\n", "then", kKeyword},
        {"bash", "if true; then echo hi; fi # done\n", "# done", kComment},
        {"bash", "echo 'quoted'\n", "'quoted'", kString},
        {"json", "{\"k\": \"v\", \"n\": 12}", "\"v\"", kString},
        {"json", "{\"k\": \"v\", \"n\": 12}", "12", kNumber},
        {"yaml", "key: value # note\n", "# note", kComment},
        {"javascript", "function f() { return 1; }", "function", kKeyword},
        {"xml", "<root a=\"1\"/>", "root", kTag},
        {"css", "a { color: red; } /* c */", "/* c */", kComment},
        {"scss", "$width: 10px; a { width: $width; }", "$width", kVariable},
        {"php", "<?php echo 'x'; ?>", "echo", kKeyword},
        {"python", "def f():\n    return 'x'\n", "def", kKeyword},
        {"ruby", "def f\n  1\nend\n", "def", kKeyword},
        {"java", "public class A {}", "class", kKeyword},
        {"cpp", "int main() { return 0; }", "return", kKeyword},
        {"c", "/* c */ int x;", "/* c */", kComment},
        {"lua", "local x = 1 -- c\n", "local", kKeyword},
        {"makefile", "# c\nall:\n\ttrue\n", "# c", kComment},
        {"markdown", "# Title\n\ntext\n", "#", kTag},
        {"pgsql", "SELECT 1 FROM t;", "SELECT", kKeyword},
        // The C-family lexer with each language's own words.
        {"dart", "Future<void> main() async { await f(); }", "async", kKeyword},
        {"go", "func main() { defer f() }", "defer", kKeyword},
        {"swift", "guard let x = y else { return }", "guard", kKeyword},
        {"cpp", "guard let x = y else { return }", "guard", kText},
        // Lexers of our own, where QScintilla has no grammar.
        {"haml", "%p.intro Hello #{name}\n", "%p", kTag},
        {"haml", "%p.intro Hello #{name}\n", "#{name}", kVariable},
        {"haml", "%p if hello\n", "if", kText},
        {"haml", "- if user\n  = link_to 'home'\n", "if", kKeyword},
        {"haml", "- if user\n  = link_to 'home'\n", "'home'", kString},
        {"haml", "%a{href: \"/x\"} go\n", "\"/x\"", kString},
        {"haml", "-# hidden\n  %p still hidden\n%p shown\n", "still", kComment},
        {"haml", "-# hidden\n  %p still hidden\n%p shown\n", "shown", kText},
        {"sas", "data x; set y; run;", "data", kKeyword},
        {"sas", "proc print data=x; run;", "print", kBuiltIn},
        {"sas", "/* a\nb */ data x;", "b */", kComment},
        {"sas", "* note;\ndata x; y = 2 * 3;", "* note;", kComment},
        {"sas", "* note;\ndata x; y = 2 * 3;", "3", kNumber},
        {"sas", "title 'it''s';", "'it''s'", kString},
        {"sas", "%let n = &count.;", "%let", kMeta},
        {"sas", "%let n = &count.;", "&count.", kVariable},
        {"nginx", "server { listen 80; }", "server", kKeyword},
        {"nginx", "server { listen 80; }", "80", kNumber},
        {"nginx", "# c\nroot /srv;", "# c", kComment},
        {"nginx", "return 301 \"x\";", "\"x\"", kString},
        {"nginx", "set $a 1;", "$a", kVariable},
        // A statement over two lines: its second line holds arguments, not a directive.
        {"nginx", "log_format main\n    combined;\nroot /srv;", "combined", kText},
        {"nginx", "log_format main\n    combined;\nroot /srv;", "root", kKeyword},
        {"dns", "@ IN SOA ns1 admin ( 1 ) ; c\n", "; c", kComment},
        {"dns", "www 3600 IN A 192.0.2.1\n", "A", kKeyword},
        {"dns", "www 3600 IN A 192.0.2.1\n", "192.0.2.1", kNumber},
        {"dns", "www 3600 IN A 192.0.2.1\n", "www", kText},
        {"dns", "$TTL 3600\n", "$TTL", kMeta},
        {"dns", "x TXT \"v=spf1 -all\"\n", "\"v=spf1 -all\"", kString},
        {"django", "{% if user %}x{% endif %}", "if", kKeyword},
        {"django", "{# c #}<p>", "{# c #}", kComment},
        {"django", "{{ name|upper }}", "name", kVariable},
        {"django", "{{ name|upper }}", "upper", kBuiltIn},
        {"django", "<a href=\"/x\">", "a", kTag},
        {"django", "<a href=\"/x\">", "href", kVariable},
        {"django", "<a href=\"/x\">", "\"/x\"", kString},
        {"django", "{% comment %}\nhidden\n{% endcomment %}<p>", "hidden", kComment},
        {"django", "<!-- a\nb -->\n<p>", "b -->", kComment},
    };
    for (const WordCase& c : cases) {
        // Names the language and the word in a failure, which would otherwise point at the same
        // few lines for every case.
        SCOPED_TRACE(std::string(c.language) + ": " + c.word);
        CodeEditorOptions options;
        options.language = QString::fromLatin1(c.language);
        // A new editor for each case, so no text or style state is carried over from the one
        // before.
        std::unique_ptr<QsciScintilla> editor(createCodeEditor(options));
        editor->setText(QString::fromUtf8(c.text));
        const Look look = lookOf(*editor, QString::fromUtf8(c.word));
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.paper, kBackground);
        // Comments are the one kind set in italics. The expected slant can be derived from the
        // colour because no other kind shares the comment grey.
        EXPECT_EQ(look.italic, c.color == kComment);
    }
}

// Our lexers style from the line an edit touched, starting in the state the line before
// ended in: an edit below an open block comment keeps the comment's lines comments, and
// closing the comment restyles what follows.
TEST(CodeEditor, AnEditRestylesFromItsLineInTheStateOfTheLineBefore) {
    CodeEditorOptions options;
    options.language = QStringLiteral("sas");
    std::unique_ptr<QsciScintilla> editor(createCodeEditor(options));
    editor->setText(QStringLiteral("/* open\nstill\nrun;\n"));
    // Reads the style as it stands, without colouring first. lookOf would not do here: it restyles
    // the whole document and would hide a wrong result of a partial pass.
    const auto styleAt = [&](const char* word) {
        const long at = editor->text().toUtf8().indexOf(word);
        EXPECT_GE(at, 0) << word;
        return int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                         static_cast<unsigned long>(at)));
    };
    // Restyles from the start of the given line to the end, leaving the lines above with the
    // styles they already have. The line is turned into a byte position, as Scintilla expects.
    const auto colourFromLine = [&](int line) {
        const long from = editor->positionFromLineIndex(line, 0);
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, from, -1L);
    };
    colourFromLine(0);
    const int comment = styleAt("open");
    EXPECT_EQ(styleAt("run"), comment);

    editor->insertAt(QStringLiteral("data "), 2, 0);
    colourFromLine(2);
    EXPECT_EQ(styleAt("data"), comment) << "the comment is still open";

    editor->insertAt(QStringLiteral(" */"), 1, 5);
    colourFromLine(1);
    EXPECT_NE(styleAt("data"), comment);
    // lookOf colours everything anew, so it comes last, after the partial pass has been judged by
    // the line above.
    EXPECT_EQ(lookOf(*editor, QStringLiteral("data")).color, kKeyword);
}

TEST(CodeEditor, TheFrameHasLineNumbersAFoldColumnAndTheDocumentSize) {
    std::unique_ptr<QsciScintilla> editor(createCodeEditor({}));
    // 120 line ends make 121 lines, the last one empty, so the numbers run to three digits.
    editor->setText(QString("line\n").repeated(120));
    EXPECT_GT(editor->marginWidth(0), 0);
    EXPECT_TRUE(editor->marginLineNumbers(0));
    // Margin 1 is given no width; the numbers use margin 0 and the fold marks margin 2.
    EXPECT_EQ(editor->marginWidth(1), 0);
    EXPECT_EQ(editor->marginWidth(2), 20);
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapNone);
    // Three digits now need a wider gutter than one did.
    std::unique_ptr<QsciScintilla> shortOne(createCodeEditor({}));
    shortOne->setText("x");
    EXPECT_GT(editor->marginWidth(0), shortOne->marginWidth(0));
    // 16 pixels, whatever the screen's dots per inch.
    ASSERT_NE(editor->lexer(), nullptr);
    // QFontInfo tells the size of the font really found, where QFont would just repeat what was
    // asked for.
    EXPECT_EQ(QFontInfo(editor->lexer()->font(0)).pixelSize(), 16);

    // Every option here differs from the default checked above, so an option that is ignored shows
    // up as the default value.
    CodeEditorOptions bare;
    bare.lineNumbers = false;
    bare.foldMargin = false;
    bare.readOnly = true;
    bare.wrap = true;
    bare.fontPixelSize = 14;
    std::unique_ptr<QsciScintilla> plain(createCodeEditor(bare));
    // A margin is switched off by giving it no width.
    EXPECT_EQ(plain->marginWidth(0), 0);
    EXPECT_EQ(plain->marginWidth(2), 0);
    EXPECT_TRUE(plain->isReadOnly());
    EXPECT_EQ(plain->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(QFontInfo(plain->lexer()->font(0)).pixelSize(), 14);
}

}  // namespace
