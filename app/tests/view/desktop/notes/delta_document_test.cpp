// The delta converter of the rich-text editor: documents built from deltas written by hand
// and the deltas they give back, and the contents that open read-only.

#include "view/desktop/notes/widget/delta_document.h"

#include <QJsonDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Drives loadDelta and writeDelta as a pair, without any widget: JSON goes into a QTextDocument
// and comes back as JSON plus plain text. Tests that only compare input and output go through
// roundTrip, while those that look at formats, lists or a cursor load a document of their own.
// Output is compared as exact text where its form matters, and parsed with json() where only its
// value does. Contents that loadDelta must refuse are checked by its false return alone.
QJsonDocument json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8());
}

// Writes the document back even when loadDelta refused the content, so a caller that depends on
// the load passes loaded and checks it.
DeltaText roundTrip(const QString& content, bool* loaded = nullptr) {
    QTextDocument document;
    const bool readable = loadDelta(&document, content);
    if (loaded != nullptr) {
        *loaded = readable;
    }
    return writeDelta(&document);
}

TEST(DeltaDocument, TheEmptyContentIsTheEmptyDocument) {
    // A null string and a lone line feed are two spellings of the same empty note: both must load,
    // and both come back as the second.
    for (const QString& content : {QString(), QStringLiteral("[{\"insert\":\"\\n\"}]")}) {
        bool loaded = false;
        const DeltaText delta = roundTrip(content, &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(delta.json, "[{\"insert\":\"\\n\"}]");
        EXPECT_EQ(delta.plainText, "\n");
    }
}

TEST(DeltaDocument, AWordMadeBoldIsARunOfItsOwn) {
    QTextDocument document;
    ASSERT_TRUE(loadDelta(&document, "[{\"insert\":\"a word\\n\"}]"));
    QTextCursor cursor(&document);
    // Positions lie between characters: in "a word" the range 2 to 6 covers exactly "word", and
    // KeepAnchor turns the second move into a selection.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    // setCharFormat replaces the whole format of the selection instead of merging into it, so the
    // run carries just what runFormat builds from the attributes.
    cursor.setCharFormat(runFormat(QJsonObject{{"bold", true}}, {}));
    const DeltaText delta = writeDelta(&document);
    // One stored run becomes three: "a " before the selection, the bold "word", and the line feed,
    // which lies outside the selection and so stays without attributes.
    EXPECT_EQ(delta.json,
              "[{\"insert\":\"a \"},{\"insert\":\"word\",\"attributes\":{\"bold\":true}},"
              "{\"insert\":\"\\n\"}]");
    EXPECT_EQ(delta.plainText, "a word\n");
    // Position 3 is in the only block, whose first fragment is "a "; the bold must not have spread
    // to it.
    EXPECT_EQ(document.findBlock(3).begin().fragment().charFormat().fontWeight(), QFont::Normal);
}

// One row of the round-trip table: name labels a failure, delta is UTF-8 JSON used both as input
// and as expected output.
struct SurvivingDelta {
    const char* name;
    const char* delta;
};

// Each delta holds what a note may carry; it must come back equal as JSON.
constexpr SurvivingDelta kSurvivingDeltas[] = {
    {"character attributes",
     R"([{"insert":"b","attributes":{"bold":true}},{"insert":"i","attributes":{"italic":true}},)"
     R"({"insert":"u","attributes":{"underline":true}},{"insert":"s","attributes":{"strike":true}},)"
     R"({"insert":"c","attributes":{"code":true}},{"insert":"2","attributes":{"script":"sub"}},)"
     R"({"insert":"3","attributes":{"script":"super"}},)"
     R"({"insert":"red","attributes":{"color":"#FFFF0000"}},)"
     R"({"insert":"on blue","attributes":{"background":"#FF0000FF"}},)"
     R"({"insert":"S","attributes":{"size":"small"}},{"insert":"L","attributes":{"size":"large"}},)"
     R"({"insert":"H","attributes":{"size":"huge"}},)"
     R"({"insert":"link","attributes":{"link":"https://example.com/a b"}},{"insert":"\n"}])"},
    {"several at once",
     R"([{"insert":"x","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])"},
    {"line attributes",
     R"([{"insert":"h1"},{"insert":"\n","attributes":{"header":1}},{"insert":"h2"},)"
     R"({"insert":"\n","attributes":{"header":2}},{"insert":"h3"},)"
     R"({"insert":"\n","attributes":{"header":3}},{"insert":"one"},)"
     R"({"insert":"\n\n","attributes":{"list":"ordered"}},{"insert":"dot"},)"
     R"({"insert":"\n","attributes":{"list":"bullet"}},{"insert":"todo"},)"
     R"({"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"done"},)"
     R"({"insert":"\n","attributes":{"list":"checked"}},{"insert":"int x;"},)"
     R"({"insert":"\n","attributes":{"code-block":true}},{"insert":"said"},)"
     R"({"insert":"\n","attributes":{"blockquote":true}},{"insert":"deep"},)"
     R"({"insert":"\n","attributes":{"indent":5}},{"insert":"nested"},)"
     R"({"insert":"\n","attributes":{"indent":1,"list":"bullet"}},{"insert":"\n"}])"},
    {"an image", R"([{"insert":"see "},{"insert":{"image":"https://example.com/a.png"}},)"
                 R"({"insert":" here\n"}])"},
    {"two embeds side by side",
     R"([{"insert":{"image":"a.png"}},{"insert":{"image":"a.png"}},{"insert":"\n"}])"},
    {"an embed with attributes",
     R"([{"insert":{"video":"v"},"attributes":{"width":"200"}},{"insert":"\n"}])"},
    {"unknown attributes", R"([{"insert":"x","attributes":{"font":"serif","my-mark":[1,{"a":2}]}},)"
                           R"({"insert":"\n","attributes":{"align":"center","direction":"rtl"}}])"},
    {"attributes on line feeds", R"([{"insert":"a\nb\n","attributes":{"bold":true}}])"},
    {"blank lines", R"([{"insert":"\n\n\nx\n"}])"},
    {"no-break space and line separator", "[{\"insert\":\"a\u00A0b\u2028c\\n\"}]"},
    {"numbers kept as numbers", R"([{"insert":"x","attributes":{"n":1.5}},{"insert":"\n"}])"},
};

TEST(DeltaDocument, WhatANoteCarriesSurvivesARoundTrip) {
    for (const SurvivingDelta& c : kSurvivingDeltas) {
        bool loaded = false;
        const DeltaText delta = roundTrip(QString::fromUtf8(c.delta), &loaded);
        // Checked apart from the JSON, because two texts that both fail to parse would compare
        // equal as null documents.
        EXPECT_TRUE(loaded) << c.name;
        // Parsing ignores key order and spacing, but the order and the split of the runs still
        // count: the "\n\n" of the ordered list must come back as one insert, not as two.
        EXPECT_EQ(json(delta.json), json(QString::fromUtf8(c.delta))) << c.name << "\n"
                                                                      << delta.json.toStdString();
    }
}

TEST(DeltaDocument, ThePlainTextEndsEveryLineAndCountsAnEmbedAsOneCharacter) {
    const DeltaText delta =
        roundTrip(R"([{"insert":"a\u00A0"},{"insert":{"image":"x"}},{"insert":"\n\nb\n"}])");
    // Seven characters: "a", the no-break space, U+FFFC for the image, two line feeds, "b" and its
    // line feed. QTextDocument::toPlainText would give an ordinary space for the second one.
    EXPECT_EQ(delta.plainText, QString::fromUtf8("a\u00A0\uFFFC\n\nb\n"));
}

TEST(DeltaDocument, OutputIsCompactMergedAndInsertFirst) {
    const DeltaText delta = roundTrip(
        R"([ {"attributes": {"bold": true}, "insert": "a"}, {"insert": "b", "attributes": {"bold": true}},)"
        R"( {"insert": "c", "attributes": {}}, {"insert": "\n"} ])");
    // The bold "a" and "b" join into "ab". Empty attributes count as none, so "c" joins the line
    // feed after it. The comparison is on text, since parsing would hide the key order and the
    // spaces this test is about.
    EXPECT_EQ(delta.json,
              "[{\"insert\":\"ab\",\"attributes\":{\"bold\":true}},{\"insert\":\"c\\n\"}]");
}

TEST(DeltaDocument, TheLooksComeFromTheAttributes) {
    QTextDocument document;
    ASSERT_TRUE(loadDelta(
        &document, R"([{"insert":"T"},{"insert":"\n","attributes":{"header":2}},{"insert":"a"},)"
                   R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
                   R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c"},)"
                   R"({"insert":"\n","attributes":{"list":"checked"}},{"insert":"in"},)"
                   R"({"insert":"\n","attributes":{"indent":3}},)"
                   R"({"insert":"red","attributes":{"color":"#FFFF0000"}},{"insert":"\n"}])"));
    // The blocks follow the line feeds of the delta: "T", "a", "b", "c", "in", "red". The steps
    // below walk them in that order.
    QTextBlock block = document.begin();
    EXPECT_EQ(block.blockFormat().headingLevel(), 2);
    block = block.next();
    ASSERT_NE(block.textList(), nullptr);
    EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(block.textList(), block.next().textList()) << "one list, numbered 1 and 2";
    // itemNumber counts from zero, so 1 is the second item.
    EXPECT_EQ(block.textList()->itemNumber(block.next()), 1);
    // Steps from "a" over "b" to "c", the checked line.
    block = block.next().next();
    EXPECT_EQ(block.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    ASSERT_NE(block.textList(), nullptr);
    block = block.next();
    EXPECT_EQ(block.blockFormat().indent(), 3);
    // An indent alone moves the line without making it a list item.
    EXPECT_EQ(block.textList(), nullptr);
    block = block.next();
    // The colour text has its alpha first: FF opaque, then FF red, 00 green, 00 blue.
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST(DeltaDocument, ContentsThatCannotComeBackUnchangedOpenReadOnly) {
    // The array must hold objects with an insert, a text or an embed with exactly one key, and the
    // last insert must end in a line feed. Carriage returns, U+2029 and a literal U+FFFC are
    // refused inside text; the last is also the character that stands for an embed. "[]" is
    // refused although an empty string loads.
    const char* const unreadable[] = {
        "not json",
        "{\"insert\":\"a\\n\"}",
        "[1]",
        "[{\"insert\":\"a\\r\\n\"}]",
        "[{\"insert\":\"a\\rb\\n\"}]",
        "[{\"insert\":\"a\u2029b\\n\"}]",
        "[{\"insert\":{\"image\":\"x\",\"alt\":\"y\"}},{\"insert\":\"\\n\"}]",
        "[{\"insert\":{}},{\"insert\":\"\\n\"}]",
        "[{\"insert\":\"no line end\"}]",
        "[{\"retain\":3}]",
        "[{\"insert\":\"a\\n\",\"delete\":1}]",
        "[{\"insert\":\"a\\n\",\"attributes\":true}]",
        "[{\"insert\":\"\\uFFFC\\n\"}]",
        "[]",
    };
    for (const char* content : unreadable) {
        // A new document for each content, so nothing left by one refused load can affect the
        // next.
        QTextDocument document;
        EXPECT_FALSE(loadDelta(&document, QString::fromUtf8(content))) << content;
    }
}

}  // namespace
