// The Markdown view: what its document holds for each feature of the dialect, emoji
// shortcodes, and that it opens and loads nothing. Under the offscreen platform.

#include "overlay_window.h"

#include "core/common/markdown/emoji_shortcodes.h"
#include "core/common/markdown/markdown_html.h"
#include "view/common/markdown/markdown_view.h"

#include "testing/private_home.h"
#include "testing/test_http_server.h"

#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <cstdlib>
#include <functional>

namespace {

using MarkdownViewTest = OverlayWindowTest;

// The first fragment of the document whose text is `text`, or an invalid one.
QTextFragment fragmentOf(QTextDocument* document, const QString& text) {
    // Walks the blocks in order and the fragments within each block. A fragment is a run of
    // characters with one format, so the text has to match a whole run: in "a ~~gone~~ b" the word
    // "gone" is found, because the strike-out splits it from its neighbours.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text) {
                return it.fragment();
            }
        }
    }
    // An invalid fragment has a default format, so a caller that skips the validity check fails
    // its expectation instead of crashing.
    return {};
}

// The first block whose whole text is `text`, or an invalid one. The match is exact, so a task
// list item is found only with its box character in front.
QTextBlock blockOf(QTextDocument* document, const QString& text) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text() == text) {
            return block;
        }
    }
    return {};
}

// One sample of the dialect. `name` goes into the failure trace, and `check` gets the view's live
// document once `markdown` is shown.
struct RenderCase {
    const char* name;
    const char* markdown;
    std::function<void(QTextDocument*)> check;
};

TEST_F(MarkdownViewTest, RendersEachFeatureOfTheDialect) {
    const RenderCase cases[] = {
        {"heading", "# Title\n\ntext",
         [](QTextDocument* d) { EXPECT_EQ(blockOf(d, "Title").blockFormat().headingLevel(), 1); }},
        {"table", "| a | b |\n|---|---|\n| 1 | 2 |\n",
         [](QTextDocument* d) {
             QTextTable* table = nullptr;
             for (QTextFrame* frame : d->rootFrame()->childFrames()) {
                 // Keeps the first table met. The cast gives null for a frame that is not a table,
                 // so other frames are passed over.
                 table = table != nullptr ? table : qobject_cast<QTextTable*>(frame);
             }
             ASSERT_NE(table, nullptr);
             // The header counts as a row and the dashes do not, hence 2 rows. Cells count from
             // zero, so (1, 1) is the lower right one, holding "2".
             EXPECT_EQ(table->rows(), 2);
             EXPECT_EQ(table->columns(), 2);
             const QTextTableCell cell = table->cellAt(1, 1);
             EXPECT_EQ(QTextCursor(cell.firstCursorPosition()).block().text(), "2");
         }},
        {"task list", "- [ ] open\n- [x] done\n\n* [ ] mixed\n* plain\n",
         [](QTextDocument* d) {
             // The box is a character of the item's own text, so it is part of what is looked up.
             const QTextBlock open = blockOf(d, "☐ open");
             ASSERT_TRUE(open.isValid()) << d->toPlainText().toStdString();
             EXPECT_TRUE(blockOf(d, "☑ done").isValid()) << d->toPlainText().toStdString();
             // The box is the marker: no bullet beside it, unless a plain item shares the list.
             ASSERT_NE(open.textList(), nullptr);
             EXPECT_EQ(open.textList()->format().style(), QTextListFormat::ListStyleUndefined);
             ASSERT_NE(blockOf(d, "plain").textList(), nullptr);
             EXPECT_EQ(blockOf(d, "plain").textList()->format().style(), QTextListFormat::ListDisc);
             // Compares list objects, not formats: both items have to sit in one and the same
             // list.
             EXPECT_EQ(blockOf(d, "☐ mixed").textList(), blockOf(d, "plain").textList());
         }},
        {"footnote", "Claim[^1].\n\n[^1]: The source.\n",
         [](QTextDocument* d) {
             // The mark has a format of its own, so "1" is a separate fragment between "Claim" and
             // the full stop.
             const QTextFragment mark = fragmentOf(d, "1");
             ASSERT_TRUE(mark.isValid()) << d->toPlainText().toStdString();
             EXPECT_EQ(mark.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
             EXPECT_TRUE(d->toPlainText().contains("The source."))
                 << d->toPlainText().toStdString();
         }},
        {"strikethrough", "a ~~gone~~ b",
         [](QTextDocument* d) { EXPECT_TRUE(fragmentOf(d, "gone").charFormat().fontStrikeOut()); }},
        {"autolink", "see https://example.com/x now",
         [](QTextDocument* d) {
             const QTextFragment link = fragmentOf(d, "https://example.com/x");
             ASSERT_TRUE(link.isValid()) << d->toPlainText().toStdString();
             EXPECT_EQ(link.charFormat().anchorHref(), "https://example.com/x");
         }},
        {"inline HTML", "an <b>HTML</b> word and <span style=\"color:#ff0000\">red</span>",
         [](QTextDocument* d) {
             EXPECT_EQ(fragmentOf(d, "HTML").charFormat().fontWeight(), QFont::Bold);
             EXPECT_EQ(fragmentOf(d, "red").charFormat().foreground().color(), QColor(255, 0, 0));
         }},
        {"fenced code", "```\nint x;\n```\n",
         [](QTextDocument* d) {
             const QTextBlock code = blockOf(d, "int x;");
             ASSERT_TRUE(code.isValid());
             EXPECT_TRUE(code.blockFormat().nonBreakableLines());
         }},
        {"emoji", "I :smile: at :+1: and :nope: stays",
         [](QTextDocument* d) { EXPECT_EQ(d->toPlainText(), "I 😄 at 👍 and :nope: stays"); }},
        // Fonts with black-and-white faces of them come first in the fallback order.
        {"emoji in the colour font", "a :smile: b 👩‍💻 c ❤️ & <i>d</i> :rocket:",
         [](QTextDocument* d) {
             EXPECT_EQ(d->toPlainText(), "a 😄 b 👩‍💻 c ❤️ & d 🚀");
             for (const char* emoji : {"😄", "👩‍💻", "❤️", "🚀"}) {
                 // Each emoji has to be a run of its own. Were a joined sequence such as the woman
                 // with the laptop split, or merged with the text beside it, the lookup would find
                 // nothing and the family list would come back empty.
                 EXPECT_EQ(fragmentOf(d, QString::fromUtf8(emoji)).charFormat().fontFamilies(),
                           QStringList{"Noto Color Emoji"})
                     << emoji;
             }
             // The italic tag and the ampersand stand among the emoji to show that giving those a
             // font leaves the markup around them working.
             EXPECT_TRUE(fragmentOf(d, "d").charFormat().fontItalic());
         }},
        {"no emoji in code", "`:smile:` and\n\n    :smile:\n",
         [](QTextDocument* d) { EXPECT_EQ(d->toPlainText().trimmed(), ":smile: and\n:smile:"); }},
        {"a script tag is shown as text", "<script>alert(1)</script>\n\nafter",
         [](QTextDocument* d) {
             EXPECT_TRUE(d->toPlainText().contains("<script>alert(1)"))
                 << d->toPlainText().toStdString();
         }},
    };
    // One view serves all cases, so each text replaces the one before it, and whatever was left
    // behind would spoil the checks on the full plain text.
    MarkdownView view;
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.showMarkdown(QString::fromUtf8(c.markdown));
        // The view hands back the source as given, with shortcodes such as :smile: not replaced.
        EXPECT_EQ(view.markdown(), QString::fromUtf8(c.markdown));
        // A failed ASSERT inside a check returns from that lambda only, so the loop goes on to the
        // next case.
        c.check(view.document());
    }
}

// What a reader sees of a document, block by block: texts, formats, lists and table cells.
std::string layoutOf(QTextDocument* document) {
    // Turns a format into "key=value" pairs. The map is sorted by key, so equal formats give equal
    // strings whatever order their properties were set in.
    const auto properties = [](const QTextFormat& format) {
        QStringList named;
        const QMap<int, QVariant> all = format.properties();
        for (auto it = all.begin(); it != all.end(); ++it) {
            // An indent set to 0 looks the same as one not set, so it is left out.
            const bool zeroIndent = it.key() == QTextFormat::BlockIndent && it.value() == 0;
            // The object index is a document's internal number for a list or table. It depends on
            // how the document was built, so it would differ between documents that look alike.
            if (it.key() != QTextFormat::ObjectIndex && !zeroIndent) {
                named << QString::number(it.key()) + "=" + it.value().toString();
            }
        }
        return named.join(',');
    };
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line = properties(block.blockFormat());
        // Item number and count show lists that were wrongly joined or split: "- a" and "- b" must
        // read as items 0 and 1 of 2, not as item 0 of 1 twice.
        if (const QTextList* list = block.textList()) {
            line += QStringLiteral(" list %1 %2 item %3 of %4")
                        .arg(list->format().style())
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block))
                        .arg(list->count());
        }
        const QTextCursor at(block);
        // Null outside a table. For the cell "2" of a table with one header row and one body row
        // this adds "cell 1,1 of 2x2".
        if (const QTextTable* table = at.currentTable()) {
            const QTextTableCell cell = table->cellAt(at);
            line += QStringLiteral(" cell %1,%2 of %3x%4")
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(table->rows())
                        .arg(table->columns());
        }
        QStringList fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments << it.fragment().text() + "|" + properties(it.fragment().charFormat());
        }
        // A whole import ends the paragraph before a <section> with a space.
        if (!fragments.isEmpty() && fragments.last().startsWith(" |")) {
            // The fragment is that space alone, so it goes with its format.
            fragments.removeLast();
        } else if (!fragments.isEmpty()) {
            // The space ends a longer fragment: "text |" becomes "text|". Both documents pass
            // through here, so the difference disappears from the comparison.
            fragments.last().replace(" |", "|");
        }
        lines << line + " [" + fragments.join("] [") + "]";
    }
    return lines.join('\n').toStdString();
}

TEST_F(MarkdownViewTest, EachEditLeavesWhatAWholeImportGives) {
    // "# Title" and its two line feeds are 9 characters, which is what mid(9) cuts off in the
    // edits below.
    const QString head = "# Title\n\nOne *x* and `y`.\n\n";
    const QString list = "- a\n- b\n\n";
    const QString table = "| h | i |\n|---|---|\n| 1 | 2 |\n\n";
    // The references stand here and their definitions in `tail`, so dropping this part also leaves
    // definitions that nothing refers to.
    const QString middle = "> quote\n\n```\ncode\n```\n\nRefs[^1] and[^2].\n\n---\n\n";
    const QString tail = "- [x] done\n- [ ] open\n\nlast :smile:\n\n[^1]: first\n[^2]: second\n";
    const QString whole = head + list + table + middle + tail;
    // The order matters: each text is shown over the one before it, so every entry tests the step
    // from its predecessor. The [^0] entry changes the numbers of footnotes in blocks whose own
    // source stays the same.
    const std::pair<const char*, QString> edits[] = {
        {"all at once", whole},
        {"the first block typed in", "# Titles\n\n" + whole.mid(9)},
        {"a block before the first", "Intro\n\n" + whole},
        {"the first block gone", whole.mid(9)},
        {"a table first", table + whole.mid(9)},
        {"a middle block changed", head + "- a\n- b\n- c\n\n" + table + middle + tail},
        {"a table added beside a table", head + list + table + table + middle + tail},
        {"a list before a list", head + "1. one\n\n" + list + table + middle + tail},
        {"a footnote that numbers the others anew", "New[^0].\n\n" + whole + "[^0]: zero\n"},
        {"the last block changed", whole + "\nmore"},
        {"blocks gone from the middle", head + tail},
        {"one block left", "only"},
        {"nothing", ""},
        {"all again", whole},
    };
    MarkdownView view;
    view.resize(500, 400);
    view.show();
    for (const auto& [name, text] : edits) {
        SCOPED_TRACE(name);
        view.showMarkdown(text);
        // A fresh document filled in one import is the measure for the view, which has been
        // through all the edits so far.
        QTextDocument reference;
        // A default style sheet applies only to HTML imported after it is set, so this has to come
        // before setHtml.
        reference.setDefaultStyleSheet(view.document()->defaultStyleSheet());
        reference.setDefaultFont(view.document()->defaultFont());
        reference.setHtml(markdownToHtmlBlocks(text).join(QString()));
        EXPECT_EQ(layoutOf(view.document()), layoutOf(&reference));
        // Drops the same space at a paragraph's end that layoutOf leaves out.
        EXPECT_EQ(view.document()->toPlainText().toStdString(),
                  reference.toPlainText().replace(" \n", "\n").toStdString());
        EXPECT_EQ(view.document()->documentMargin(), 16);
    }
}

TEST_F(MarkdownViewTest, TypingKeepsThePlaceTheReaderScrolledTo) {
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("Paragraph %1 of a long note.\n\n").arg(i);
    }
    MarkdownView view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showMarkdown(text);
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    // Makes sure the text is long enough to scroll, or the comparisons below would hold trivially.
    ASSERT_GT(bar->maximum(), 1000);
    // The middle is far from both ends, so a jump to the top or to the bottom would show.
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    for (const char* typed : {"a", "ab", "abc"}) {
        // The text ends in a blank line, so the typed letters form a last paragraph of their own,
        // below the visible part.
        view.showMarkdown(text + typed);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), place);
    }
    // Proves that the edits arrived; a view that ignored them would keep its place too.
    EXPECT_TRUE(view.document()->toPlainText().endsWith("abc"));
}

TEST(EmojiShortcodes, KnownNamesBecomeTheirEmojiAndOthersStay) {
    // In ":nope:smile:" the colon that ends the unknown name also opens the known one. Names are
    // case-sensitive and need their closing colon.
    const std::pair<std::string, std::string> cases[] = {
        {":smile:", "😄"},
        {"a:smile:b", "a😄b"},
        {":smile::smile:", "😄😄"},
        {":nope:smile:", ":nope😄"},
        {":Smile: :smile", ":Smile: :smile"},
        {"::", "::"},
        {"no colon", "no colon"},
        {":heart: :-1:", "❤️ 👎"},
    };
    for (const auto& [text, expected] : cases) {
        // No value means that nothing was replaced, and the text then stands as it was.
        EXPECT_EQ(replaceEmojiShortcodes(text).value_or(text), expected) << text;
    }
    EXPECT_FALSE(replaceEmojiShortcodes(":nope:"));
    EXPECT_EQ(emojiOfShortcode("rocket"), "🚀");
}

TEST_F(MarkdownViewTest, ImagesLoadNeitherFromAServerNorFromAFile) {
    testing_support::TestHttpServer server;
    server.on("GET", "/img.png", testing_support::HttpReply::json("{}"));
    const QString remote = QString::fromStdString(server.baseUrl()) + "/img.png";
    const QString local =
        QString::fromStdString((testing_support::testRoot() / "dot.png").string());
    // A real picture on disk, so an empty resource later cannot be put down to a missing file.
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(local));
    const QUrl localUrl = QUrl::fromLocalFile(local);

    MarkdownView view;
    view.resize(400, 300);
    view.show();
    // Covers the Markdown image and the raw tag for the remote address, and the raw tag for the
    // local file.
    view.showMarkdown("![pic](" + remote + ")\n\n<img src=\"" + remote + "\">\n\n<img src=\"" +
                      localUrl.toString() + "\">\n\nend");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Laying out and painting is when images are asked for.
    view.grab();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
    // A file read would give its bytes.
    EXPECT_TRUE(
        view.document()->resource(QTextDocument::ImageResource, localUrl).toByteArray().isEmpty());
    // The document was shown, so the silence above is not that of an empty view.
    EXPECT_TRUE(view.document()->toPlainText().contains("end"));
}

// Records every address handed to the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot, since QDesktopServices calls the handler by its name.
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(MarkdownViewTest, AClickOnALinkOpensNothing) {
    // A fake xdg-open first in PATH leaves a mark when anything starts it.
    const QString bin = QString::fromStdString((testing_support::testRoot() / "bin").string());
    QDir().mkpath(bin);
    const QString marker = bin + "/opened";
    QFile script(bin + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Appends the arguments it was started with, so the mere existence of the marker tells of a
    // start.
    script.write(("#!/bin/sh\necho \"$@\" >> " + marker + "\n").toUtf8());
    script.close();
    // Without the execute permission the search through PATH would pass the script over.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    OpenedUrls opened;
    for (const char* scheme : {"http", "https", "file", "mailto"}) {
        // A second net beside the script: an address opened through QDesktopServices lands in
        // `opened` and does not reach the desktop.
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    }

    MarkdownView view;
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showMarkdown("[a link](https://example.com/page) <https://example.org>");
    // A text browser that follows a link changes its source, so this is compared after the click.
    const QUrl before = view.source();
    QTextCursor cursor(view.document());
    // Position 2 lies inside "a link", and cursorRect answers in viewport coordinates, the ones
    // the click below uses.
    cursor.setPosition(2);
    const QPoint at = view.cursorRect(cursor).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(0);

    // Handlers and PATH belong to the whole process, so both are put back before the results are
    // checked.
    for (const char* scheme : {"http", "https", "file", "mailto"}) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    qputenv("PATH", path);
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(view.source(), before);
    EXPECT_TRUE(view.document()->toPlainText().startsWith("a link"));
}

TEST_F(MarkdownViewTest, TextCanBeSelectedAndTheMarginIsSixteen) {
    MarkdownView view;
    view.showMarkdown("some words");
    EXPECT_EQ(view.document()->documentMargin(), 16);
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(view.isReadOnly());
    view.selectAll();
    // One paragraph only, since selectedText puts a separator character, not a line feed, between
    // paragraphs.
    EXPECT_EQ(view.textCursor().selectedText(), "some words");
}

}  // namespace

#include "markdown_view_test.moc"
