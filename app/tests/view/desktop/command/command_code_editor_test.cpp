// The quick commands' code editor: the word table's colours, bold and italic at whole
// words, read back from QScintilla's styles, over the shell's own colours, in both themes.

#include "view/desktop/command/command_code_editor.h"
#include "view/common/editors/code_editor.h"

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ShownStyle {
    QColor color;
    bool bold;
    bool italic;
};

// The style Scintilla draws the byte at `position` in.
ShownStyle styleAt(QsciScintilla* editor, int position) {
    const long style = editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
    const long bgr = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
    // QScintilla hands Scintilla Qt's font weight negated.
    const long weight = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style);
    return {QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)),
            std::abs(weight) >= QFont::DemiBold,
            editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0};
}

TEST(CommandCodeEditor, TheWordTableDrawsWholeWordsInItsColoursBoldAndItalic) {
    const QString code = QStringLiteral(
        "grep x | ls -la && cd /tmp; echo 名 egrep lsof 'rm' mv\n"
        "# cat here\nchmod $vi");
    struct Case {
        QString word;
        int occurrence;
        QColor color;  // invalid: the theme's own, not the table's
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"grep", 0, QColor(0xCC, 0x78, 0x32), true, false},
        {"ls", 0, QColor(0x68, 0x97, 0xBB), false, true},
        {"cd", 0, QColor(0x4E, 0x9A, 0x06), true, false},
        {"echo", 0, QColor(0x68, 0x97, 0xBB), true, false},
        {"mv", 0, QColor(0xCC, 0x78, 0x32), true, false},
        {"chmod", 0, QColor(0x4E, 0x9A, 0x06), true, false},
        {"egrep", 0, QColor(), false, false},
        {"lsof", 0, QColor(), false, false},
        {"rm", 0, QColor(), false, false},   // inside a quoted string
        {"cat", 0, QColor(), false, false},  // inside a comment
        {"vi", 0, QColor(), false, false},   // a parameter's name
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The editor as the command form builds it, in the theme asked for.
        QsciScintilla* editor = createCommandCodeEditor(false, nullptr);
        applyCodeEditorTheme(editor, commandCodeTheme(dark), 14);
        editor->setText(code);
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        const QColor text = dark ? QColor(0xF8, 0xF8, 0xF2) : QColor(0x0E, 0x0E, 0x0E);
        EXPECT_EQ(styleAt(editor, code.indexOf("x |")).color, text) << "the default text";
        const QByteArray bytes = code.toUtf8();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word.toStdString());
            const int at = int(bytes.indexOf(c.word.toUtf8() + (c.word == "ls" ? " " : "")));
            ASSERT_GE(at, 0);
            const ShownStyle shown = styleAt(editor, at);
            EXPECT_EQ(shown.bold, c.bold);
            if (c.color.isValid()) {
                EXPECT_EQ(shown.color, c.color);
                EXPECT_EQ(shown.italic, c.italic);
            } else {
                EXPECT_NE(shown.color, QColor(0xCC, 0x78, 0x32));
                EXPECT_NE(shown.color, QColor(0x68, 0x97, 0xBB));
                EXPECT_NE(shown.color, QColor(0x4E, 0x9A, 0x06));
            }
        }
        delete editor;
    }
}

}  // namespace
