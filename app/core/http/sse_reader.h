#pragma once
// Reads the body of one server-sent-event response as it arrives, in pieces of any size:
// UTF-8 decoded across pieces, lines ended by LF, CR or CRLF (also a CR that ends one piece
// and the LF that starts the next), and events ended by an empty line. One reader serves one
// response; the next response starts with a new reader.
//
// The fields, by the name before the first colon (or the whole line without one), compared
// case-sensitively:
//   ""        a comment (the line starts with a colon), skipped;
//   "data"    one line of the event's data: everything after "data:", a blank after the
//             colon included (the event-stream format would drop it; the service's answers
//             rely on it being kept);
//   any other name ("event", "id", "retry" or one nobody knows) is skipped.
// An event's data is its data lines joined by "\n"; an event without data lines is the
// empty text and is delivered all the same. An event that the body does not end with an
// empty line is never delivered.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

class SseReader {
public:
    // The data of each event that this piece ends, in order; nothing when the bytes are not
    // UTF-8, after which the reader is of no further use.
    std::optional<QStringList> read(QByteArrayView bytes);

private:
    void endLine(QStringList& events);

    QStringDecoder _decoder{QStringDecoder::Utf8};
    QString _line;
    bool _afterCarriageReturn = false;
    QStringList _dataLines;
};
