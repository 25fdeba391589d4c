#include "core/http/sse_client.h"

#include "common/timer_source.h"
#include "core/common/json.h"
#include "core/http/request_address.h"

#include <QNetworkReply>

namespace {

// Qt reports a status of 400 or more as an error of the reply, once the body has been read
// whole; these are the codes it gives a status. A body that breaks off, a refused or lost
// connection, a malformed reply: every other code is a failure of the transport.
bool isStatusError(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply.error();
    const bool contentError = error >= QNetworkReply::ContentAccessDenied &&
                              error <= QNetworkReply::UnknownContentError &&
                              error != QNetworkReply::ContentReSendError;
    const bool serverError =
        error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return status >= 400 &&
           (contentError || serverError || error == QNetworkReply::ProtocolInvalidOperationError ||
            error == QNetworkReply::ProxyAuthenticationRequiredError);
}

}  // namespace

SseStream::SseStream(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body)
    : _network(network),
      _request(std::move(request)),
      _body(std::move(body)),
      _retry(TimerSource::current().createTimer()) {
    _send();
}

SseStream::~SseStream() {
    if (_reply != nullptr) {
        _reply->disconnect(this);
        _reply->abort();
        delete _reply;
    }
}

void SseStream::_send() {
    _reader.emplace();
    _responseDelivered = false;
    _reply = _network.post(_request, _body);
    connect(_reply, &QNetworkReply::readyRead, this, &SseStream::_read);
    connect(_reply, &QNetworkReply::finished, this, &SseStream::_finish);
}

void SseStream::_read() {
    if (!_deliver(_reply->readAll())) {
        _endResponse(true);
    }
}

void SseStream::_finish() {
    if (!_deliver(_reply->readAll())) {
        _endResponse(true);
        return;
    }
    _endResponse(_reply->error() != QNetworkReply::NoError && !isStatusError(*_reply));
}

bool SseStream::_deliver(const QByteArray& bytes) {
    const std::optional<QStringList> events = _reader->read(bytes);
    if (!events) {
        return false;
    }
    for (const QString& data : *events) {
        const bool first = !_responseDelivered;
        _responseDelivered = true;
        emit eventReceived(data, first);
    }
    return true;
}

void SseStream::_endResponse(bool retry) {
    // Not to hear of the abort below, nor of anything the reply still has queued.
    _reply->disconnect(this);
    _reply->abort();
    _reply->deleteLater();
    _reply = nullptr;
    _reader.reset();
    if (retry) {
        _retry->start(kRetryDelay, [this] { _send(); });
    }
    emit responseEnded();
}

SseClient::SseClient(QString baseAddress) : _baseAddress(std::move(baseAddress)) {
    // An answer may pause for as long as the model thinks.
    _network.setTransferTimeout(0);
}

SseClient::~SseClient() = default;

SseStream* SseClient::ask(const QString& question) {
    QNetworkRequest request(requestAddress(_baseAddress, QStringLiteral("/ai")));
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/json; charset=utf-8"));
    request.setTransferTimeout(0);
    // A 307 or 308 elsewhere would take the question along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    OrderedJson body = OrderedJson::object();
    body["question"] = toJson(question);
    _streams.push_back(std::make_unique<SseStream>(_network, std::move(request), dumpJson(body)));
    return _streams.back().get();
}
