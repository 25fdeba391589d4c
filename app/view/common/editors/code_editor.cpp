/*
 * Builds a QScintilla editor from a set of options and colours it, along with its lexer and
 * margins, from one theme. A language name is looked up in a table of factories, and the lexer
 * made there belongs to the editor. The theme knows nothing of individual lexers: it reads the
 * description of a lexer's style, turns it into a role by keyword rules and takes that role's
 * colour. Creation installs the lexer and margins first and applies the theme last, because
 * theming works on what the editor already holds. The theme can be applied again later, which also
 * remeasures the line-number gutter.
 */
#include "view/common/editors/code_editor.h"

#include "view/common/editors/lexers/django_lexer.h"
#include "view/common/editors/lexers/dns_lexer.h"
#include "view/common/editors/lexers/haml_lexer.h"
#include "view/common/editors/lexers/nginx_lexer.h"
#include "view/common/editors/lexers/sas_lexer.h"
#include "view/common/editors/shell_word_lexer.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <functional>

namespace {

// In pixels, unlike the three constants below, which are margin indexes.
constexpr int kFoldMarginWidth = 20;
// A margin index in QScintilla; whether this margin has a width above zero also serves as the
// record of whether line numbers are on.
constexpr int kLineNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kFoldMargin = 2;
// Scintilla numbers styles below 256; lexers describe the ones they use.
constexpr int kStyleCount = 256;

// Dart, Go and Swift read well enough through the C-family lexer given their own words:
// set 1 holds the keywords, set 2 the types and built-ins.
class KeywordCppLexer : public QsciLexerCPP {
public:
    // The three strings are kept as pointers, not copied, so they must outlive the lexer. The
    // arrays below and string literals do.
    KeywordCppLexer(QObject* parent, const char* language, const char* keywords,
                    const char* builtIns)
        : QsciLexerCPP(parent), _language(language), _keywords(keywords), _builtIns(builtIns) {}

    // Names the language as Dart, Go or Swift, where the base class would give its own.
    const char* language() const override { return _language; }
    const char* keywords(int set) const override {
        switch (set) {
            case 1:
                return _keywords;
            case 2:
                return _builtIns;
            default:
                // Null tells QScintilla that the set has no words, so the C++ lexer's own lists
                // for the remaining sets are not used.
                return nullptr;
        }
    }

private:
    const char* _language;
    const char* _keywords;
    const char* _builtIns;
};

// Words are separated by single spaces, and adjacent literals are joined as they stand: the space
// that ends each line keeps its last word from fusing with the first word of the next.
const char kDartKeywords[] =
    "abstract as assert async await base break case catch class const continue covariant "
    "default deferred do dynamic else enum export extends extension external factory false "
    "final finally for get hide if implements import in interface is late library mixin new "
    "null of on operator part required rethrow return sealed set show static super switch "
    "sync this throw true try typedef var void when while with yield";
const char kDartBuiltIns[] =
    "bool double int num String List Map Set Object Future Stream Iterable Function Never "
    "Null Record Symbol Type print";
// true, false, nil and iota sit among the keywords here, so they get the theme's keyword colour
// and not its literal colour.
const char kGoKeywords[] =
    "break case chan const continue default defer else fallthrough for func go goto if "
    "import interface map package range return select struct switch type var true false nil "
    "iota";
const char kGoBuiltIns[] =
    "any bool byte comparable complex64 complex128 error float32 float64 int int8 int16 "
    "int32 int64 rune string uint uint8 uint16 uint32 uint64 uintptr append cap clear close "
    "complex copy delete imag len make max min new panic print println real recover";
const char kSwiftKeywords[] =
    "actor any as associatedtype async await break case catch class continue convenience "
    "default defer deinit didSet do dynamic else enum extension fallthrough false fileprivate "
    "final for func get guard if import in indirect infix init inout internal is lazy let "
    "mutating nil nonmutating open operator optional override postfix precedencegroup prefix "
    "private protocol public repeat required rethrows return self Self set some static struct "
    "subscript super switch throw throws true try typealias unowned var weak where while "
    "willSet";
const char kSwiftBuiltIns[] =
    "Any AnyObject Array Bool Character Dictionary Double Error Float Int Int8 Int16 Int32 "
    "Int64 Optional Set String UInt UInt8 UInt16 UInt32 UInt64 Void print";

using LexerFactory = std::function<QsciLexer*(QObject*)>;

// Wraps a lexer class in a factory, so that the table can hold different classes side by side and
// nothing is constructed until an editor asks for it.
template <class Lexer>
LexerFactory make() {
    return [](QObject* parent) { return new Lexer(parent); };
}

LexerFactory keywordCpp(const char* language, const char* keywords, const char* builtIns) {
    // Captures by value because the factory is called long after this function has returned; only
    // the pointers are copied, not the words.
    return
        [=](QObject* parent) { return new KeywordCppLexer(parent, language, keywords, builtIns); };
}

// One row of the language table: the name callers pass and the factory that makes a fresh lexer
// for it.
struct LanguageLexer {
    const char* language;
    LexerFactory create;
};

// Built once, on the first call, and shared from then on. The array size is written out, so a new
// row needs the number raised as well; a number too high would leave trailing rows with an empty
// factory.
const std::array<LanguageLexer, 25>& languageLexers() {
    static const std::array<LanguageLexer, 25> table = {{
        {"bash", make<QsciLexerBash>()},
        {"json", make<QsciLexerJSON>()},
        {"yaml", make<QsciLexerYAML>()},
        {"javascript", make<QsciLexerJavaScript>()},
        {"xml", make<QsciLexerXML>()},
        {"css", make<QsciLexerCSS>()},
        {"scss",
         [](QObject* parent) {
             // SCSS goes through the CSS lexer with its SCSS switch turned on, so it needs a
             // factory body of its own instead of make().
             auto* lexer = new QsciLexerCSS(parent);
             lexer->setSCSSLanguage(true);
             return lexer;
         }},
        {"php", make<QsciLexerHTML>()},
        {"python", make<QsciLexerPython>()},
        {"ruby", make<QsciLexerRuby>()},
        {"java", make<QsciLexerJava>()},
        {"cpp", make<QsciLexerCPP>()},
        {"c", make<QsciLexerCPP>()},
        {"lua", make<QsciLexerLua>()},
        {"makefile", make<QsciLexerMakefile>()},
        {"markdown", make<QsciLexerMarkdown>()},
        {"pgsql", make<QsciLexerSQL>()},
        {"dart", keywordCpp("Dart", kDartKeywords, kDartBuiltIns)},
        {"go", keywordCpp("Go", kGoKeywords, kGoBuiltIns)},
        {"swift", keywordCpp("Swift", kSwiftKeywords, kSwiftBuiltIns)},
        // No grammar in QScintilla: lexers of our own.
        {"haml", make<HamlLexer>()},
        {"sas", make<SasLexer>()},
        {"nginx", make<NginxLexer>()},
        {"dns", make<DnsLexer>()},
        {"django", make<DjangoLexer>()},
    }};
    return table;
}

// What a lexer's style is, read from its description.
enum class CodeRole {
    // The fallback role, for descriptions no rule matches and for those the first rules
    // deliberately send here.
    Text,
    Comment,
    Keyword,
    String,
    Number,
    Literal,
    Variable,
    Tag,
    Meta,
    BuiltIn,
    // Emphasis and Strong keep the plain text colour and differ only in the font: italic for the
    // one, bold for the other.
    Emphasis,
    Strong
};

// Order matters in the table of these rules, since narrower words must come before the wider ones
// they contain. "JSON keyword" meets "json keyword" and becomes Literal, and "Secondary keywords
// and identifiers" becomes BuiltIn; if the plain "keyword" rule stood first, both would be
// Keyword.
struct RoleRule {
    const char* words;  // lower case, found anywhere in the description
    CodeRole role;
};

// The first rule whose words a description holds decides; none leaves plain text.
constexpr std::array<RoleRule, 43> kRoleRules = {{
    {"error", CodeRole::Text},
    {"other text", CodeRole::Text},
    {"comment", CodeRole::Comment},
    {"pod", CodeRole::Comment},
    {"block quote", CodeRole::Comment},
    {"unclosed", CodeRole::String},
    {"string", CodeRole::String},
    {"here document", CodeRole::String},
    {"backticks", CodeRole::String},
    {"character", CodeRole::String},
    {"regular expression", CodeRole::String},
    {"cdata", CodeRole::String},
    {"code", CodeRole::String},
    {"number", CodeRole::Number},
    {"json keyword", CodeRole::Literal},
    {"json-ld keyword", CodeRole::Literal},
    {"secondary keywords", CodeRole::BuiltIn},
    {"global classes", CodeRole::BuiltIn},
    {"class name", CodeRole::BuiltIn},
    {"module name", CodeRole::BuiltIn},
    {"functions", CodeRole::BuiltIn},
    {"keyword", CodeRole::Keyword},
    {"@-rule", CodeRole::Keyword},
    {"media rule", CodeRole::Keyword},
    {"important", CodeRole::Keyword},
    {"pre-processor", CodeRole::Meta},
    {"preprocessor", CodeRole::Meta},
    {"decorator", CodeRole::Meta},
    {"function or method name", CodeRole::Meta},
    {"id selector", CodeRole::Meta},
    {"link", CodeRole::Meta},
    {"list item", CodeRole::Meta},
    {"horizontal rule", CodeRole::Meta},
    {"class selector", CodeRole::Variable},
    {"pseudo", CodeRole::Variable},
    {"header", CodeRole::Tag},
    {"tag", CodeRole::Tag},
    {"target", CodeRole::Tag},
    {"attribute", CodeRole::Variable},
    {"variable", CodeRole::Variable},
    {"property", CodeRole::Variable},
    {"parameter expansion", CodeRole::Variable},
    {"scalar", CodeRole::Variable},
}};

// Matches by substring, not by whole word, so a short new rule can catch descriptions it was not
// meant for; check it against the lexers in use.
CodeRole roleOf(const QString& description) {
    // The rule words are lower case, so the description has to be too.
    const QString lower = description.toLower();
    for (const RoleRule& rule : kRoleRules) {
        if (lower.contains(QLatin1String(rule.words))) {
            return rule.role;
        }
    }
    // Tested before "emphasis" because a description such as "strong emphasis" holds both words
    // and should come out bold. Both tests run after the table, so a matching rule there wins.
    if (lower.contains(QLatin1String("strong"))) {
        return CodeRole::Strong;
    }
    if (lower.contains(QLatin1String("emphasis"))) {
        return CodeRole::Emphasis;
    }
    return CodeRole::Text;
}

QColor colorOf(const CodeEditorTheme& theme, CodeRole role) {
    // There is no default branch, which lets the compiler warn when a new role is added without a
    // colour.
    switch (role) {
        case CodeRole::Comment:
            return theme.comment;
        case CodeRole::Keyword:
            return theme.keyword;
        case CodeRole::String:
            return theme.string;
        case CodeRole::Number:
            return theme.number;
        case CodeRole::Literal:
            return theme.literal;
        case CodeRole::Variable:
            return theme.variable;
        case CodeRole::Tag:
            return theme.tag;
        case CodeRole::Meta:
            return theme.meta;
        case CodeRole::BuiltIn:
            return theme.builtIn;
        // These three share the text colour returned below the switch.
        case CodeRole::Text:
        case CodeRole::Emphasis:
        case CodeRole::Strong:
            break;
    }
    return theme.text;
}

// QScintilla sizes fonts in points; screens here are measured in pixels.
QFont documentFont(int pixelSize) {
    // Starts from the system's fixed-width font; the style hint asks for a monospace substitute if
    // that family cannot be matched.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 dots per inch are assumed.
    const qreal dotsPerInch = screen != nullptr ? screen->logicalDotsPerInchY() : 96;
    // A point is 1/72 inch: 16 pixels at 96 dots per inch give 16 * 72 / 96 = 12 points. The
    // fractional setter keeps sizes that do not divide evenly.
    font.setPointSizeF(pixelSize * 72.0 / dotsPerInch);
    return font;
}

// Overwrites the paper, colour and font of the styles the lexer describes, so what a lexer chose
// for itself there does not survive; only its descriptions count.
void themeLexer(QsciLexer* lexer, const CodeEditorTheme& theme, const QFont& font) {
    lexer->setDefaultPaper(theme.background);
    lexer->setDefaultColor(theme.text);
    lexer->setDefaultFont(font);
    for (int style = 0; style < kStyleCount; ++style) {
        const QString description = lexer->description(style);
        // An empty description is how a QScintilla lexer marks a style number it does not use.
        if (description.isEmpty()) {
            continue;
        }
        const CodeRole role = roleOf(description);
        QFont styleFont = font;
        // Comments turn italic only if the theme asks for it; emphasis does so under either
        // setting.
        styleFont.setItalic(role == CodeRole::Emphasis ||
                            (role == CodeRole::Comment && theme.italicComments));
        styleFont.setBold(role == CodeRole::Strong);
        // Set per style because some built-in lexers give single styles a background of their own,
        // which would show as patches on the theme's ground.
        lexer->setPaper(theme.background, style);
        lexer->setColor(colorOf(theme, role), style);
        lexer->setFont(styleFont, style);
    }
    // Runs after the loop, which could otherwise overwrite the word styles with role colours.
    if (auto* words = qobject_cast<ShellWordLexer*>(lexer)) {
        words->applyWordStyles(font);
    }
}

// Wide enough for the largest line number and one digit more.
void fitLineNumbers(QsciScintilla* editor) {
    // An editor of 120 lines has 3 digits, so the margin is made as wide as "0000". The lower
    // bound of 1 keeps at least one digit.
    const int digits = QString::number(std::max(editor->lines(), 1)).size();
    editor->setMarginWidth(kLineNumberMargin, QString(digits + 1, QLatin1Char('0')));
}

}  // namespace

// Numbers and variables share one colour here, so those two roles look alike. The gutter is
// slightly darker than the page.
CodeEditorTheme CodeEditorTheme::atomOneLight() {
    CodeEditorTheme theme;
    theme.background = QColor(0xFA, 0xFA, 0xFA);
    theme.text = QColor(0x38, 0x3A, 0x42);
    theme.comment = QColor(0xA0, 0xA1, 0xA7);
    theme.italicComments = true;
    theme.keyword = QColor(0xA6, 0x26, 0xA4);
    theme.string = QColor(0x50, 0xA1, 0x4F);
    theme.number = QColor(0x98, 0x68, 0x01);
    theme.literal = QColor(0x01, 0x84, 0xBB);
    theme.variable = QColor(0x98, 0x68, 0x01);
    theme.tag = QColor(0xE4, 0x56, 0x49);
    theme.meta = QColor(0x40, 0x78, 0xF2);
    theme.builtIn = QColor(0xC1, 0x84, 0x01);
    theme.gutterBackground = QColor(0xF0, 0xF0, 0xF0);
    theme.gutterText = QColor(0x9D, 0x9D, 0x9F);
    theme.selection = QColor(0xE5, 0xE5, 0xE6);
    theme.caret = QColor(0x52, 0x6F, 0xFF);
    return theme;
}

// Several roles share a colour: keyword with tag, number with literal, comment with meta. The
// gutter is slightly lighter than the page, and comments stay upright.
CodeEditorTheme CodeEditorTheme::monokaiSublime() {
    CodeEditorTheme theme;
    theme.background = QColor(0x23, 0x24, 0x1F);
    theme.text = QColor(0xF8, 0xF8, 0xF2);
    theme.comment = QColor(0x75, 0x71, 0x5E);
    theme.italicComments = false;
    theme.keyword = QColor(0xF9, 0x26, 0x72);
    theme.string = QColor(0xE6, 0xDB, 0x74);
    theme.number = QColor(0xAE, 0x81, 0xFF);
    theme.literal = QColor(0xAE, 0x81, 0xFF);
    theme.variable = QColor(0xA6, 0xE2, 0x2E);
    theme.tag = QColor(0xF9, 0x26, 0x72);
    theme.meta = QColor(0x75, 0x71, 0x5E);
    theme.builtIn = QColor(0x66, 0xD9, 0xEF);
    theme.gutterBackground = QColor(0x2E, 0x2F, 0x2A);
    theme.gutterText = QColor(0x90, 0x90, 0x8A);
    theme.selection = QColor(0x49, 0x48, 0x3E);
    theme.caret = QColor(0xF8, 0xF8, 0xF0);
    return theme;
}

// The match is exact and case-sensitive: "bash" is found, "Bash" gives null. Each call makes a new
// lexer owned by the parent.
QsciLexer* createLexer(const QString& language, QObject* parent) {
    for (const LanguageLexer& entry : languageLexers()) {
        if (language == QLatin1String(entry.language)) {
            return entry.create(parent);
        }
    }
    return nullptr;
}

void applyCodeEditorTheme(QsciScintilla* editor, const CodeEditorTheme& theme, int fontPixelSize) {
    const QFont font = documentFont(fontPixelSize);
    // With a lexer installed the text takes its looks from the lexer's styles; the editor's own
    // paper, colour and font count only without one.
    if (QsciLexer* lexer = editor->lexer()) {
        themeLexer(lexer, theme, font);
    } else {
        editor->setPaper(theme.background);
        editor->setColor(theme.text);
        editor->setFont(font);
    }
    editor->setMarginsFont(font);
    editor->setMarginsBackgroundColor(theme.gutterBackground);
    editor->setMarginsForegroundColor(theme.gutterText);
    editor->setFoldMarginColors(theme.gutterBackground, theme.gutterBackground);
    // Fold markers: grey outlines and lines, boxes filled with the gutter's shade.
    for (unsigned long marker = QsciScintillaBase::SC_MARKNUM_FOLDEREND;
         marker <= QsciScintillaBase::SC_MARKNUM_FOLDEROPEN; ++marker) {
        // Needs the fold markers to be defined already, so folding has to be set up before the
        // theme is applied.
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, marker, theme.gutterBackground);
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, marker, theme.gutterText);
    }
    editor->setSelectionBackgroundColor(theme.selection);
    editor->setCaretForegroundColor(theme.caret);
    // A width of zero means line numbers are off, and refitting would bring them back. Otherwise
    // the margin is measured again, because its font may just have changed size.
    if (editor->marginWidth(kLineNumberMargin) > 0) {
        fitLineNumbers(editor);
    }
}

// The caller gets an editor owned by the given parent; with a null parent the caller must delete
// it.
QsciScintilla* createCodeEditor(const CodeEditorOptions& options, QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    // Set before any text goes in; otherwise characters outside Latin-1 would be lost.
    editor->setUtf8(true);
    // Applies to line ends typed from now on; it does not convert text loaded later.
    editor->setEolMode(QsciScintilla::EolUnix);
    QsciLexer* lexer = options.lexer;
    // A lexer given in the options wins, then the word table for bash, then the language table.
    // Words passed with another language or with a given lexer have no effect here.
    if (lexer == nullptr && !options.words.isEmpty() && options.language == QLatin1String("bash")) {
        lexer = new ShellWordLexer(options.words, editor);
    } else if (lexer == nullptr) {
        lexer = createLexer(options.language, editor);
    }
    if (lexer != nullptr) {
        // setLexer() does not take ownership, so the parent is set by hand. A lexer from the
        // options moves to this editor and is deleted with it, so the same options must not build
        // a second editor.
        lexer->setParent(editor);
        editor->setLexer(lexer);
    }
    // QScintilla gives this margin a width by default, which would leave an empty strip beside the
    // text.
    editor->setMarginWidth(kSymbolMargin, 0);
    if (options.lineNumbers) {
        editor->setMarginLineNumbers(kLineNumberMargin, true);
        fitLineNumbers(editor);
        // Refits when the line count changes, so going from 99 to 100 lines widens the margin by a
        // digit. With the editor as context the connection ends along with it.
        QObject::connect(editor, &QsciScintilla::linesChanged, editor,
                         [editor] { fitLineNumbers(editor); });
    } else {
        editor->setMarginWidth(kLineNumberMargin, 0);
    }
    if (options.foldMargin) {
        editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);
        // Must follow setFolding(), which gives the margin a default width of its own.
        editor->setMarginWidth(kFoldMargin, kFoldMarginWidth);
    }
    // Sideways scrolling only as far as the longest line seen needs.
    editor->setScrollWidth(1);
    // The tracked width grows as longer lines are drawn, starting from the 1 set above.
    editor->setScrollWidthTracking(true);
    editor->setReadOnly(options.readOnly);
    editor->setWrapMode(options.wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Comes last: it colours the installed lexer and the fold markers, and refits the line numbers
    // only if their margin already has a width.
    applyCodeEditorTheme(editor, options.theme, options.fontPixelSize);
    return editor;
}
