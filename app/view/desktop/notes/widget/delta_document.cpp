/*
 * Turns a note's delta JSON into a QTextDocument and back. Loading goes from JSON to merged
 * operations, from those to lines of runs, and then into blocks whose formats carry the attribute
 * JSON beside the looks derived from it; writing walks the blocks and reads that JSON alone.
 * loadDelta ends by writing the built document back to operations and accepts it only when they
 * equal the ones it read. A change of line attributes resets the block's format, so lists are put
 * together afterwards, in relistDocument.
 */
#include "view/desktop/notes/widget/delta_document.h"

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <map>

namespace {

constexpr QChar kEmbedCharacter(0xFFFC);
constexpr int kDeltaBasePixelSize = 14;
const QString kDeltaCodeFamily = QStringLiteral("monospace");

struct DeltaOp {
    QJsonValue insert;  // a text or an embedded item's object
    QJsonObject attributes;

    // loadDelta's check of the way back rests on this; QJsonObject compares by content, so the
    // order of keys in the source does not matter.
    bool operator==(const DeltaOp&) const = default;
};

// A run of one line: text, or one embedded item (its JSON in `embed`).
struct DeltaRun {
    QString text;
    QString embed;
    QJsonObject attributes;
};

struct DeltaLine {
    QList<DeltaRun> runs;
    QJsonObject attributes;
};

QString compactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject objectOf(const QString& json) {
    if (json.isEmpty()) {
        return {};
    }
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Appends, merging with the last operation when both are texts with equal attributes.
void appendOp(QList<DeltaOp>& ops, DeltaOp op) {
    if (!ops.isEmpty() && ops.last().insert.isString() && op.insert.isString() &&
        ops.last().attributes == op.attributes) {
        ops.last().insert = ops.last().insert.toString() + op.insert.toString();
    } else {
        ops.append(std::move(op));
    }
}

// The operations of a delta array, merged; nothing when an element is no insert of a text
// or of an object of one key, with an optional attribute object.
std::optional<QList<DeltaOp>> readOps(const QJsonArray& array) {
    QList<DeltaOp> ops;
    for (const QJsonValue& element : array) {
        if (!element.isObject()) {
            return std::nullopt;
        }
        const QJsonObject op = element.toObject();
        const QJsonValue insert = op.value(QStringLiteral("insert"));
        const QJsonValue attributes = op.value(QStringLiteral("attributes"));
        // A document turns "\r" and U+2029 into line breaks of its own.
        const bool text = insert.isString() && !insert.toString().isEmpty() &&
                          !insert.toString().contains(QLatin1Char('\r')) &&
                          !insert.toString().contains(QChar::ParagraphSeparator);
        const bool embed = insert.isObject() && insert.toObject().size() == 1;
        // The size check refuses unknown keys: {"insert":"a","retain":1} has two keys but no
        // attributes, so one was expected. Missing attributes and {} both become an empty object
        // and count as equal.
        if (!(text || embed) || (!attributes.isUndefined() && !attributes.isObject()) ||
            op.size() != (attributes.isUndefined() ? 1 : 2)) {
            return std::nullopt;
        }
        appendOp(ops, {insert, attributes.toObject()});
    }
    return ops;
}

// Splits texts at "\n", giving the operation's attributes both to its runs and to the lines it
// ends. For "a\nb\n" the pieces are "a", "b" and "", which make the lines a and b and a third,
// empty one that is dropped at the end. A text without a last "\n" keeps its open line, and the
// document then gives back one "\n" more, which loadDelta notices.
QList<DeltaLine> linesOf(const QList<DeltaOp>& ops) {
    QList<DeltaLine> lines(1);
    for (const DeltaOp& op : ops) {
        if (op.insert.isObject()) {
            lines.last().runs.append(
                {QString(kEmbedCharacter), compactJson(op.insert.toObject()), op.attributes});
            continue;
        }
        const QStringList pieces = op.insert.toString().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                lines.last().attributes = op.attributes;
                lines.append(DeltaLine{});
            }
            if (!pieces[i].isEmpty()) {
                lines.last().runs.append({pieces[i], QString(), op.attributes});
            }
        }
    }
    // The "\n" of the last line opened a line that holds nothing.
    if (lines.size() > 1 && lines.last().runs.isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void buildDocument(QTextDocument* document, const QList<DeltaLine>& lines) {
    document->clear();
    QTextCursor cursor(document);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        for (const DeltaRun& run : lines[i].runs) {
            cursor.insertText(run.text, runFormat(run.attributes, lines[i].attributes, run.embed));
        }
        // insertBlock carried the previous line's block format over; this replaces it whole.
        setLineAttributes(cursor.block(), lines[i].attributes);
    }
    relistDocument(document);
}

// Each block gives its runs and then a "\n" with the line's attributes, and appendOp joins what is
// equal: two plain lines a and b become the single text "a\nb\n", while the "\n" of a heading with
// plain text stays an operation of its own, because its attributes differ from the text's.
QList<DeltaOp> opsOf(const QTextDocument* document) {
    QList<DeltaOp> ops;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QJsonObject attributes = charAttributes(format);
            const QString embed = format.stringProperty(kDeltaEmbed);
            QString text;
            // Two equal items side by side have equal formats and so share one fragment; going by
            // character gives each its own operation.
            for (const QChar c : fragment.text()) {
                if (c != kEmbedCharacter) {
                    text.append(c);
                    continue;
                }
                if (!text.isEmpty()) {
                    appendOp(ops, {text, attributes});
                    text.clear();
                }
                // A U+FFFC that stands for no item has nothing to give back.
                if (!embed.isEmpty()) {
                    appendOp(ops, {objectOf(embed), attributes});
                }
            }
            if (!text.isEmpty()) {
                appendOp(ops, {text, attributes});
            }
        }
        appendOp(ops, {QStringLiteral("\n"), lineAttributes(block)});
    }
    return ops;
}

// QJsonDocument holds only an object or an array, so a text is written as an array of one, ["a"],
// and then loses the brackets, its first and last byte.
QString jsonOfValue(const QJsonValue& value) {
    if (value.isObject()) {
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Joined by hand because QJsonObject sorts its keys and would put "attributes" before "insert".
QString jsonOfOps(const QList<DeltaOp>& ops) {
    QStringList written;
    for (const DeltaOp& op : ops) {
        QString json = QStringLiteral("{\"insert\":") + jsonOfValue(op.insert);
        if (!op.attributes.isEmpty()) {
            json += QStringLiteral(",\"attributes\":") + compactJson(op.attributes);
        }
        written.append(json + QLatin1Char('}'));
    }
    return QLatin1Char('[') + written.join(QLatin1Char(',')) + QLatin1Char(']');
}

// With a base of 14, levels 1 to 3 give 28, 21 and 16 (1638 / 100, cut to a whole number). Levels
// 4 to 6 give 0: such a line has a heading's margins from blockFormatOf, but text of plain size
// and weight.
int headerPixelSize(const QJsonObject& line) {
    switch (line.value(QStringLiteral("header")).toInt()) {
        case 1:
            return kDeltaBasePixelSize * 2;
        case 2:
            return kDeltaBasePixelSize * 3 / 2;
        case 3:
            return kDeltaBasePixelSize * 117 / 100;
        default:
            return 0;
    }
}

// "small" is 10 (42 / 4, cut), "large" 21 and "huge" 35; 0 for a missing or unknown name leaves
// the size to the heading, if there is one.
int sizePixelSize(const QString& size) {
    static const std::map<QString, int> sizes = {
        {QStringLiteral("small"), kDeltaBasePixelSize * 3 / 4},
        {QStringLiteral("large"), kDeltaBasePixelSize * 3 / 2},
        {QStringLiteral("huge"), kDeltaBasePixelSize * 5 / 2},
    };
    const auto found = sizes.find(size);
    return found == sizes.end() ? 0 : found->second;
}

// Builds the format from nothing instead of changing the old one, so the looks of attributes the
// line has lost disappear too.
QTextBlockFormat blockFormatOf(const QJsonObject& line) {
    QTextBlockFormat format;
    if (!line.isEmpty()) {
        format.setProperty(kDeltaLineAttributes, compactJson(line));
    }
    const int header = line.value(QStringLiteral("header")).toInt();
    if (header >= 1 && header <= 6) {
        format.setHeadingLevel(header);
        format.setTopMargin(8);
        format.setBottomMargin(4);
    }
    const QString list = line.value(QStringLiteral("list")).toString();
    if (list == u"checked") {
        format.setMarker(QTextBlockFormat::MarkerType::Checked);
    } else if (list == u"unchecked") {
        format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    }
    // A list line's indent is its list's.
    if (list.isEmpty()) {
        format.setIndent(line.value(QStringLiteral("indent")).toInt());
    }
    if (line.value(QStringLiteral("code-block")).toBool()) {
        format.setNonBreakableLines(true);
        format.setBackground(QColor(0, 0, 0, 20));
        format.setLeftMargin(8);
    }
    // Comes after the code block's looks, so a line with both gets margin 16 and the quote's
    // background but still does not wrap.
    if (line.value(QStringLiteral("blockquote")).toBool()) {
        format.setLeftMargin(16);
        format.setBackground(QColor(0x80, 0x80, 0x80, 28));
    }
    static const std::map<QString, Qt::Alignment> alignments = {
        {QStringLiteral("center"), Qt::AlignHCenter},
        {QStringLiteral("right"), Qt::AlignRight},
        {QStringLiteral("justify"), Qt::AlignJustify},
    };
    const auto alignment = alignments.find(line.value(QStringLiteral("align")).toString());
    if (alignment != alignments.end()) {
        format.setAlignment(alignment->second);
    }
    return format;
}

// The list a line belongs in, by its kind and depth; empty for a line of no list.
struct ListPlace {
    QString kind;  // "ordered", "bullet" or "check"
    int indent = 0;
};

ListPlace listPlaceOf(const QJsonObject& line) {
    const QString list = line.value(QStringLiteral("list")).toString();
    if (list == u"ordered" || list == u"bullet") {
        return {list, line.value(QStringLiteral("indent")).toInt()};
    }
    if (list == u"checked" || list == u"unchecked") {
        return {QStringLiteral("check"), line.value(QStringLiteral("indent")).toInt()};
    }
    return {};
}

QTextListFormat listFormatOf(const ListPlace& place) {
    QTextListFormat format;
    format.setStyle(place.kind == u"ordered" ? QTextListFormat::ListDecimal
                                             : QTextListFormat::ListDisc);
    format.setIndent(1 + place.indent);
    return format;
}

}  // namespace

QJsonObject charAttributes(const QTextFormat& format) {
    return objectOf(format.stringProperty(kDeltaCharAttributes));
}

QJsonObject lineAttributes(const QTextBlock& block) {
    return objectOf(block.blockFormat().stringProperty(kDeltaLineAttributes));
}

// Later settings win over earlier ones, so the order below matters: a run's own background
// replaces the grey of inline code, and a link is underlined even where "underline" is off. The
// whole attributes object goes in as a property besides, since writing back reads that and not the
// looks.
QTextCharFormat runFormat(const QJsonObject& attributes, const QJsonObject& line,
                          const QString& embed) {
    QTextCharFormat format;
    if (!embed.isEmpty()) {
        format.setObjectType(kDeltaEmbedObject);
        format.setProperty(kDeltaEmbed, embed);
    }
    if (!attributes.isEmpty()) {
        format.setProperty(kDeltaCharAttributes, compactJson(attributes));
    }
    const auto on = [&](const char* name) {
        return attributes.value(QLatin1String(name)).toBool();
    };
    const int header = headerPixelSize(line);
    if (on("bold") || header > 0) {
        format.setFontWeight(QFont::Bold);
    }
    format.setFontItalic(on("italic"));
    format.setFontUnderline(on("underline"));
    format.setFontStrikeOut(on("strike"));
    if (on("code") || line.value(QStringLiteral("code-block")).toBool()) {
        format.setFontFamilies({kDeltaCodeFamily});
    }
    if (on("code")) {
        format.setBackground(QColor(0x80, 0x80, 0x80, 40));
    }
    const QString script = attributes.value(QStringLiteral("script")).toString();
    if (script == u"sub") {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (script == u"super") {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    }
    const QColor color(attributes.value(QStringLiteral("color")).toString());
    if (color.isValid()) {
        format.setForeground(color);
    }
    const QColor background(attributes.value(QStringLiteral("background")).toString());
    if (background.isValid()) {
        format.setBackground(background);
    }
    // A run's own size beats the heading's: "small" in a level 1 heading gives 10, not 28.
    const int size = sizePixelSize(attributes.value(QStringLiteral("size")).toString());
    if (size > 0 || header > 0) {
        format.setProperty(QTextFormat::FontPixelSize, size > 0 ? size : header);
    }
    const QJsonValue link = attributes.value(QStringLiteral("link"));
    if (link.isString()) {
        format.setAnchor(true);
        format.setAnchorHref(link.toString());
        format.setFontUnderline(true);
        if (!color.isValid()) {
            format.setForeground(QColor(0x2B, 0x64, 0xF6));
        }
    }
    return format;
}

// Replaces the block's format and rebuilds each run's from the attributes kept on it, so only
// looks change, and a former heading's 28 pixels and bold go. The new block format also takes the
// block out of its list, so list lines need relistDocument afterwards. An empty line has no runs,
// and only its block changes.
void setLineAttributes(const QTextBlock& block, const QJsonObject& line) {
    QTextCursor at(block);
    at.setBlockFormat(blockFormatOf(line));
    // The runs take the line's looks (a heading's size, a code block's font).
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat old = fragment.charFormat();
        at.setPosition(fragment.position());
        at.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        at.setCharFormat(runFormat(charAttributes(old), line, old.stringProperty(kDeltaEmbed)));
    }
}

void relistDocument(QTextDocument* document) {
    // First every line leaves its list (an emptied list is deleted by the document), then
    // the lists are made anew; the second walk only adds lines, so no list it holds goes.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (QTextList* list = block.textList()) {
            list->remove(block);
            // remove() adds the list's indent to the block's own; setting the line's format anew
            // takes that back.
            QTextCursor(block).setBlockFormat(blockFormatOf(lineAttributes(block)));
        }
    }
    // The list open at each depth while walking down the document.
    std::map<int, QPointer<QTextList>> open;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QJsonObject line = lineAttributes(block);
        const ListPlace place = listPlaceOf(line);
        if (place.kind.isEmpty()) {
            open.clear();
            continue;
        }
        // Only deeper lists close here. For ordered lines at depths 0, 1, 0, 1 the third line
        // closes the list at depth 1 and joins the first one, and the fourth opens a new list: the
        // numbers read 1, 1, 2, 1.
        open.erase(open.upper_bound(place.indent), open.end());
        // A whole new block format leaves any list, so it goes first.
        QTextCursor(block).setBlockFormat(blockFormatOf(line));
        const QTextListFormat wanted = listFormatOf(place);
        const auto found = open.find(place.indent);
        if (found != open.end() && found->second && found->second->format() == wanted) {
            found->second->add(block);
        } else {
            open[place.indent] = QTextCursor(block).createList(wanted);
        }
    }
}

bool loadDelta(QTextDocument* document, const QString& content) {
    const bool undo = document->isUndoRedoEnabled();
    // With undo off, building leaves no step behind, so the first undo cannot take the loaded text
    // away.
    document->setUndoRedoEnabled(false);
    // Empty content counts as a document of one empty line.
    std::optional<QList<DeltaOp>> ops = QList<DeltaOp>{{QStringLiteral("\n"), {}}};
    if (!content.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(content.toUtf8(), &error);
        ops = error.error == QJsonParseError::NoError && json.isArray() ? readOps(json.array())
                                                                        : std::nullopt;
    }
    bool loaded = ops.has_value() && !ops->isEmpty();
    if (loaded) {
        buildDocument(document, linesOf(*ops));
        // Compares with the merged operations, so a delta whose equal neighbours were split still
        // passes. The text "a" without "\n" comes back as "a\n" and fails, and so does a text
        // holding a bare U+FFFC, which opsOf leaves out.
        loaded = opsOf(document) == *ops;
    }
    if (!loaded) {
        document->clear();
    }
    document->setUndoRedoEnabled(undo);
    return loaded;
}

// Both results come from one walk, so they agree. An empty document without line attributes gives
// [{"insert":"\n"}] and the plain text "\n".
DeltaText writeDelta(const QTextDocument* document) {
    const QList<DeltaOp> ops = opsOf(document);
    QString plainText;
    for (const DeltaOp& op : ops) {
        plainText += op.insert.isString() ? op.insert.toString() : QString(kEmbedCharacter);
    }
    return {jsonOfOps(ops), plainText};
}
