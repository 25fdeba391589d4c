/*
 * Characters collect in _line until a line end, where endLine files the line under _dataLines or,
 * if it is empty, turns those into one event. Both members and the decoder's state carry over
 * between calls, so a piece may stop anywhere.
 */
#include "core/http/sse_reader.h"

std::optional<QStringList> SseReader::read(QByteArrayView bytes) {
    const QString text = _decoder.decode(bytes);
    if (_decoder.hasError()) {
        return std::nullopt;
    }
    QStringList events;
    for (const QChar c : text) {
        if (c == u'\n') {
            // The LF of a CRLF pair, possibly the first character of a new piece.
            if (!_afterCarriageReturn) {
                endLine(events);
            }
            // Just one LF is swallowed after a CR: in "a\r\n\n" the CR ends the line, the first LF
            // is skipped and the second ends the event.
            _afterCarriageReturn = false;
        } else if (c == u'\r') {
            endLine(events);
            _afterCarriageReturn = true;
        } else {
            _afterCarriageReturn = false;
            _line.append(c);
        }
    }
    return events;
}

void SseReader::endLine(QStringList& events) {
    if (_line.isEmpty()) {
        events.append(_dataLines.join(u'\n'));
        _dataLines.clear();
        return;
    }
    const qsizetype colon = _line.indexOf(u':');
    const QStringView name = colon < 0 ? QStringView(_line) : QStringView(_line).left(colon);
    if (name == u"data") {
        _dataLines.append(colon < 0 ? QString() : _line.mid(colon + 1));
    }
    _line.clear();
}
