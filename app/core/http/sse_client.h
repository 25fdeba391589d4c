#pragma once
// The AI assistant's event-stream client. Each question is one POST of {"question": text}
// (compact JSON, UTF-8) to the base address's "/ai", with "Accept: text/event-stream",
// "Cache-Control: no-cache" and "Content-Type: application/json; charset=utf-8", read as
// server-sent events (sse_reader.h) as the body arrives.
//
// What it guarantees:
// - the request is anonymous: it has a network access manager of its own and never carries
//   the account token; nothing bounds the connect or the transfer; it follows no redirect
//   to another origin (a failed connection, as below);
// - 5 seconds after a failed connection, a response that breaks off or a body that is not
//   UTF-8, the same request (address, headers, body bytes) goes again, without limit, on
//   the timers of TimerSource; an HTTP status is no failure (the body of a 4xx or 5xx is
//   read as events like any other) and the end of a response changes nothing;
// - a stream never ends: it lives as long as its client.
//
//   SseClient client(serviceBaseAddress());
//   SseStream* stream = client.ask(question);
//   connect(stream, &SseStream::eventReceived, ...);

#include "core/http/sse_reader.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;
class Timer;

// The events of one question's answer, over as many attempts as it takes.
class SseStream : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRetryDelay{5};

    SseStream(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body);
    ~SseStream() override;

signals:
    // One event's data. `startsResponse` marks the first event of a response: what an
    // earlier, broken response delivered is superseded by this one's.
    void eventReceived(const QString& data, bool startsResponse);
    // A response (or an attempt to get one) is over, whether or not a retry follows.
    void responseEnded();

private:
    void _send();
    void _read();
    void _finish();
    // Ends the current response; with `retry`, the request goes again after the delay.
    void _endResponse(bool retry);
    bool _deliver(const QByteArray& bytes);

    QNetworkAccessManager& _network;
    const QNetworkRequest _request;
    const QByteArray _body;
    QNetworkReply* _reply = nullptr;
    std::optional<SseReader> _reader;
    bool _responseDelivered = false;
    std::unique_ptr<Timer> _retry;
};

class SseClient {
public:
    explicit SseClient(QString baseAddress);
    ~SseClient();
    SseClient(const SseClient&) = delete;
    SseClient& operator=(const SseClient&) = delete;

    // Sends the question at once and streams its answer; the stream belongs to the client.
    SseStream* ask(const QString& question);

private:
    const QString _baseAddress;
    QNetworkAccessManager _network;
    // After the network manager, so that streams end before the replies it owns go.
    std::vector<std::unique_ptr<SseStream>> _streams;
};
