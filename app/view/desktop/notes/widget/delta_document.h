#pragma once
// A rich-text note's body as a delta, and the QTextDocument the editor shows of it.
//
// A delta is a JSON array of operations {"insert": ..., "attributes": {...}} in document
// order. "insert" is a text, every line of which ends with "\n" (the last line too), or an
// embedded item: an object of one key (such as {"image": "<address>"}). "attributes" maps
// attribute names to values: character attributes on the text they format, line
// attributes (header, list, code-block, blockquote, indent, ...) on the "\n" that ends the
// line. A document without text is [{"insert":"\n"}].
//
// In the document, each run keeps its whole "attributes" object as a property of its
// character format, each line its "\n"'s attributes as a property of its block format, and
// each embedded item its JSON as a property of the U+FFFC that stands for it. What the
// editor shows (weights, sizes, lists, check boxes, headings, indents) derives from those
// properties, and the way back reads the properties alone: attributes this editor does not
// know survive a round trip untouched.
//
// Written deltas are compact JSON, "insert" before "attributes", neighbours with equal
// attributes merged, no empty "attributes". The plain text is the inserts joined, an
// embedded item counting as U+FFFC.

#include <QJsonObject>
#include <QString>
#include <QTextFormat>

#include <optional>

class QTextBlock;
class QTextDocument;

inline constexpr int kDeltaCharAttributes = QTextFormat::UserProperty + 1;
inline constexpr int kDeltaEmbed = QTextFormat::UserProperty + 2;
inline constexpr int kDeltaLineAttributes = QTextFormat::UserProperty + 3;
// The object type of an embedded item's U+FFFC (drawn by the editor).
inline constexpr int kDeltaEmbedObject = QTextFormat::UserObject + 1;

struct DeltaText {
    QString json;
    QString plainText;
};

// Fills `document` from a note's content (empty content: the empty document), with no
// undo step. Nothing (and an empty document) when the content is no delta of a document
// or one that the document could not give back unchanged (a "\r" or U+2029 in a text,
// which a document turns into line breaks; an embedded item that is not an object of one
// key; a last line without its "\n").
bool loadDelta(QTextDocument* document, const QString& content);

DeltaText writeDelta(const QTextDocument* document);

// The attribute objects kept on formats.
QJsonObject charAttributes(const QTextFormat& format);
QJsonObject lineAttributes(const QTextBlock& block);

// The character format of a run with these attributes on a line with these attributes:
// the attributes as a property, and the looks they give.
QTextCharFormat runFormat(const QJsonObject& attributes, const QJsonObject& line,
                          const QString& embed = QString());

// Gives the block these line attributes, with their looks on the block and its runs.
void setLineAttributes(const QTextBlock& block, const QJsonObject& line);

// Puts every list line of the document into the list it belongs to: lines of one kind at
// one indent form a list, deeper lines between them nest, other lines end it.
void relistDocument(QTextDocument* document);
