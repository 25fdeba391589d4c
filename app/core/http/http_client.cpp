/*
 * Runs the HTTP requests of the service over one QNetworkAccessManager. A public call builds its
 * address with requestAddress and picks a Send function, then awaits _exchange, which vets the
 * address, sends, waits for the end and throws HttpError unless the status is 200 to 299. The JSON
 * calls put _json in between to parse the body and spot a missing sign-in, while download passes a
 * Watch that stores the body as it arrives. Replies stay in _inFlight from sending until they
 * finish, so that abortAll can reach them. An accepted reply belongs to whoever awaited _exchange.
 */
#include "core/http/http_client.h"

#include "common/timer_source.h"
#include "common/ui_feedback.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace {

// Deletion waits for the event loop because the coroutines here are resumed from the reply's own
// finished signal, and a reply must not be destroyed while it is still emitting.
struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using OwnedReply = std::unique_ptr<QNetworkReply, DeleteLater>;

QString describe(const QUrl& address) {
    return address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// Shared by the two places where download detects the excess: the abort while receiving and the
// check of the last bytes.
HttpError tooLongError(const QUrl& address, qint64 maxBytes) {
    return HttpError(QStringLiteral("%1: longer than %2 bytes, not kept")
                         .arg(describe(address))
                         .arg(maxBytes)
                         .toStdString());
}

// The reply's status, when it has one: a refused connection or a timeout has none.
std::optional<int> statusOf(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

// Only the text "401" means that the request needs a signed-in account.
bool needsSignIn(const OrderedJson& body) {
    if (!body.is_object()) {
        return false;
    }
    const auto code = body.find("code");
    // The type is tested before get_ref, which throws when the value is not a string.
    return code != body.end() && code->is_string() && code->get_ref<const std::string&>() == "401";
}

// Over http:// the token and the passwords of the service would cross the network in clear;
// only this machine itself (a local service, the end of a tunnel) may be spoken to so.
bool allowsCleartext(const QUrl& address) {
    if (address.scheme() != QLatin1String("http")) {
        return true;
    }
    const QString host = address.host();
    const QHostAddress ip(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!ip.isNull() && ip.isLoopback());
}

// Matches Send, so _exchange can start a request without knowing its HTTP method.
QNetworkReply* sendGet(QNetworkAccessManager& network, const QNetworkRequest& request) {
    return network.get(request);
}

QNetworkReply* sendHead(QNetworkAccessManager& network, const QNetworkRequest& request) {
    return network.head(request);
}

}  // namespace

// _baseUrl is built from the member and not from the moved parameter, which relies on _baseAddress
// being declared before it.
HttpClient::HttpClient(QString baseAddress, TokenSource token)
    : _baseAddress(std::move(baseAddress)), _baseUrl(_baseAddress), _token(std::move(token)) {
    // Nothing ends a request after it has been sent: no receive or send timeout.
    _network.setTransferTimeout(0);
}

QNetworkRequest HttpClient::_request(const QUrl& address, const QByteArray& contentType) const {
    QNetworkRequest request(address);
    // Left unset for requests without a body and for forms, whose type has to carry the boundary.
    if (!contentType.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    }
    // The token source itself may be empty, as in the picture client, and calling an empty
    // std::function would throw.
    const std::optional<QString> token = _token ? _token() : std::nullopt;
    if (token && !token->isEmpty() && isSameOrigin(address, _baseUrl)) {
        request.setRawHeader("ktoken", token->toUtf8());
    }
    // A redirect would carry the token along to wherever it points, and a 307 or 308 the
    // body too: the password of a login or a registration.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

// The parameters are taken by value because the coroutine outlives the caller's expressions.
// Checks that throw come before sending, and everything after sending runs with the reply owned,
// so each failure also disposes of it.
QCoro::Task<QNetworkReply*> HttpClient::_exchange(QUrl address, Send send, QByteArray contentType,
                                                  Watch watch) {
    // With an empty base address a relative path ends up without a scheme and stops here.
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        throw HttpError("not an HTTP address: " + address.toString().toStdString());
    }
    // Only the service's own origin is held to this. Other http addresses, such as pictures, go
    // through because _request gives them no token.
    if (isSameOrigin(address, _baseUrl) && !allowsCleartext(address)) {
        _refuseCleartext();
    }
    OwnedReply reply(send(_network, _request(address, contentType)));
    QNetworkReply* const raw = reply.get();
    _inFlight.insert(raw);

    bool connectTimedOut = false;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    // The flag is set before the abort, since aborting finishes the reply and may resume this
    // coroutine before abort() returns. The captured flag lives in the coroutine frame, which
    // exists as long as the wait.
    QObject::connect(&connectTimer, &QTimer::timeout, raw, [raw, &connectTimedOut] {
        connectTimedOut = true;
        raw->abort();
    });
    // Sent means connected: from here on the reply may take as long as it takes.
    QObject::connect(raw, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    connectTimer.start(kConnectTimeout);
    // Runs before the first suspension, so the handlers it connects are in place before the event
    // loop delivers any data.
    if (watch) {
        watch(*raw);
    }
    co_await raw;
    // Removed before any of the throws below, or the set would keep a pointer to a deleted reply.
    _inFlight.remove(raw);

    const QString where = describe(address);
    // Tested first because the abort would otherwise surface below as a plain cancellation without
    // its cause.
    if (connectTimedOut) {
        throw HttpError(QStringLiteral("%1: no connection within %2 seconds")
                            .arg(where)
                            .arg(kConnectTimeout.count() / 1000)
                            .toStdString());
    }
    const std::optional<int> status = statusOf(*raw);
    // Qt also reports statuses such as 404 as errors, so the status is looked at first to give the
    // short text "status 404".
    if (status && (*status < 200 || *status > 299)) {
        throw HttpError(QStringLiteral("%1: status %2").arg(where).arg(*status).toStdString());
    }
    // Catches a transfer that broke off after a good status as well as one that never got a
    // status.
    if (raw->error() != QNetworkReply::NoError || !status) {
        throw HttpError((where + QStringLiteral(": ") + raw->errorString()).toStdString());
    }
    // Ownership passes to the awaiting caller, which must wrap the pointer at once.
    co_return reply.release();
}

QCoro::Task<OrderedJson> HttpClient::_json(QUrl address, Send send, QByteArray contentType) {
    const Watch noWatch;
    OwnedReply reply(co_await _exchange(address, send, contentType, noWatch));
    const QByteArray bytes = reply->readAll();
    OrderedJson body;
    // A parse failure is turned into HttpError so that callers meet it as one more failed request.
    try {
        body = parseJson(bytes);
    } catch (const JsonTypeError& error) {
        throw HttpError(describe(address).toStdString() + ": the reply is no JSON (" +
                        error.what() + ")");
    }
    // Unlike the cleartext refusal, this toast appears for every such reply.
    if (needsSignIn(body)) {
        showToastFlat(QStringLiteral("操作失败"), QStringLiteral("未登录，请先进行登录"),
                      ToastKind::Error);
        throw HttpError(describe(address).toStdString() + ": not signed in (code 401)");
    }
    co_return body;
}

QCoro::Task<OrderedJson> HttpClient::get(QString path, QueryParameters queryParameters) {
    const QUrl address = requestAddress(_baseAddress, path, queryParameters);
    const Send send = sendGet;
    const QByteArray noContentType;
    co_return co_await _json(address, send, noContentType);
}

QCoro::Task<OrderedJson> HttpClient::postJson(QString path, std::optional<OrderedJson> body) {
    const QUrl address = requestAddress(_baseAddress, path);
    // Without a body the post goes out empty, and no content type is set for it.
    const QByteArray bytes = body ? dumpJson(*body) : QByteArray();
    const QByteArray contentType = body ? QByteArray("application/json") : QByteArray();
    // The bytes are captured by value, so the Send stays usable wherever it is copied.
    const Send send = [bytes](QNetworkAccessManager& network, const QNetworkRequest& request) {
        return network.post(request, bytes);
    };
    co_return co_await _json(address, send, contentType);
}

QCoro::Task<OrderedJson> HttpClient::postForm(QString path, FormFields fields) {
    const QUrl address = requestAddress(_baseAddress, path);
    const Send send = [fields](QNetworkAccessManager& network, const QNetworkRequest& request) {
        // The form has to live until the upload ends, so it cannot be a local object. Making the
        // reply its parent deletes both together.
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            form->append(part);
        }
        QNetworkReply* reply = network.post(request, form);
        form->setParent(reply);
        return reply;
    };
    // QHttpMultiPart sets the content type with its boundary.
    const QByteArray noContentType;
    co_return co_await _json(address, send, noContentType);
}

// There is no result to return: completing means accepted, and every refusal arrives as HttpError.
QCoro::Task<> HttpClient::head(QString address) {
    const QUrl url = requestAddress(_baseAddress, address);
    const Send send = sendHead;
    const QByteArray noContentType;
    const Watch noWatch;
    OwnedReply reply(co_await _exchange(url, send, noContentType, noWatch));
}

// Holds the whole body in memory and sets no size or stall limit; download has both.
QCoro::Task<QByteArray> HttpClient::getBytes(QString address) {
    const QUrl url = requestAddress(_baseAddress, address);
    const Send send = sendGet;
    const QByteArray noContentType;
    const Watch noWatch;
    OwnedReply reply(co_await _exchange(url, send, noContentType, noWatch));
    co_return reply->readAll();
}

QCoro::Task<> HttpClient::download(QString address, QString filePath, DownloadProgress progress,
                                   std::optional<qint64> maxBytes) {
    const QUrl url = requestAddress(_baseAddress, address);
    QSaveFile file(filePath);
    // Opened before anything is sent, so an unwritable target costs no request.
    if (!file.open(QIODevice::WriteOnly)) {
        throw HttpError((filePath + QStringLiteral(": ") + file.errorString()).toStdString());
    }
    // The signal handlers below only record why they abort. The catch block further down turns the
    // record into the matching error.
    QString writeError;
    bool tooLong = false;
    // A download that stops sending would otherwise hang for ever, and with it whatever
    // waits for it (the update check's guard): nothing received for a while ends it.
    const std::unique_ptr<Timer> stall = TimerSource::current().createTimer();
    bool stalled = false;
    // The references point into this coroutine's frame, which stays suspended in _exchange while
    // the handlers run. The inner lambdas are copied into the connections because the watch itself
    // returns long before they are called.
    const Watch watch = [&file, &writeError, &tooLong, maxBytes, progress, &stall,
                         &stalled](QNetworkReply& reply) {
        // Armed once before connecting and again for each chunk. The connect limit of 5 seconds is
        // shorter than these 30, so a failed connection is reported as such.
        const auto restartStall = [&stall, &stalled, &reply] {
            stall->start(kStallTimeout, [&stalled, &reply] {
                stalled = true;
                reply.abort();
            });
        };
        restartStall();
        // True means the download is over and the caller must return at once. With a limit of 100,
        // a size of 100 passes and 101 aborts.
        const auto overLimit = [&tooLong, maxBytes, &reply](qint64 bytes) {
            if (!maxBytes || bytes <= *maxBytes) {
                return false;
            }
            tooLong = true;
            // The abort ends this call's frame before it returns: nothing of it may be
            // touched after it.
            reply.abort();
            return true;
        };
        // The announced length ends it before a byte is stored.
        QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, overLimit] {
            const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
            // A reply need not announce a length; then only the arriving bytes are counted.
            if (length.isValid()) {
                overLimit(length.toLongLong());
            }
        });
        QObject::connect(&reply, &QNetworkReply::readyRead, &reply,
                         [&file, &writeError, &reply, restartStall, overLimit] {
                             restartStall();
                             const QByteArray chunk = reply.readAll();
                             // Checked before writing, so the temporary file never grows beyond
                             // the limit.
                             if (overLimit(file.size() + chunk.size())) {
                                 return;
                             }
                             // The error text is saved before the abort, because the file may be
                             // gone once abort() returns. A short write counts as a failure too.
                             if (writeError.isEmpty() && file.write(chunk) != chunk.size()) {
                                 writeError = file.errorString();
                                 reply.abort();
                             }
                         });
        if (progress) {
            QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, progress);
        }
    };
    const Send send = sendGet;
    const QByteArray noContentType;
    OwnedReply reply;
    try {
        reply.reset(co_await _exchange(url, send, noContentType, watch));
        // Stopped on success and on failure alike, since the timer's callback refers to the reply
        // and to this frame.
        stall->stop();
    } catch (const HttpError&) {
        stall->stop();
        // An abort by a handler reaches this point as a general cancellation, so the recorded
        // causes are tried first. Other failures, such as a bad status or the connect timeout, are
        // passed on unchanged.
        if (stalled) {
            throw HttpError(
                QStringLiteral("%1: nothing received for %2 seconds")
                    .arg(describe(url))
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(kStallTimeout).count())
                    .toStdString());
        }
        if (tooLong) {
            // tooLong is set only when a limit was given, so maxBytes holds a value here.
            throw tooLongError(url, *maxBytes);
        }
        if (!writeError.isEmpty()) {
            throw HttpError((filePath + QStringLiteral(": ") + writeError).toStdString());
        }
        throw;
    }
    // Not committed, the temporary file is removed and the target stays as it was.
    const QByteArray rest = reply->readAll();
    // Bytes that no readyRead handler took count as well: with a limit of 100, 90 stored and 15
    // left fail as 105.
    if (maxBytes && file.size() + rest.size() > *maxBytes) {
        throw tooLongError(url, *maxBytes);
    }
    if (file.write(rest) != rest.size()) {
        throw HttpError((filePath + QStringLiteral(": ") + file.errorString()).toStdString());
    }
    // A connection closed early ends the reply without an error: only its length tells. A
    // compressed body arrives unpacked, longer than the length it was sent with.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // "identity" means the body was sent unpacked, so its length can still be compared.
    const bool packed = !reply->rawHeader("Content-Encoding").isEmpty() &&
                        reply->rawHeader("Content-Encoding").toLower() != "identity";
    // With 1000 bytes announced and 600 stored, this fails although Qt reported no error.
    if (length.isValid() && !packed && file.size() != length.toLongLong()) {
        throw HttpError(QStringLiteral("%1: the reply ended after %2 of %3 bytes")
                            .arg(describe(url))
                            .arg(file.size())
                            .arg(length.toLongLong())
                            .toStdString());
    }
    if (!file.commit()) {
        throw HttpError((filePath + QStringLiteral(": ") + file.errorString()).toStdString());
    }
}

// The toast is shown once for each client, while the exception is thrown for every refused
// request.
void HttpClient::_refuseCleartext() {
    const QString service = describe(_baseUrl);
    if (!_cleartextRefused) {
        _cleartextRefused = true;
        showToastFlat(QStringLiteral("操作失败"),
                      QStringLiteral("服务地址 %1 未加密，已拒绝连接：请使用 https:// 地址"
                                     "（http:// 只用于本机地址）")
                          .arg(service),
                      ToastKind::Error);
    }
    throw HttpError((service + QStringLiteral(": refused, the service address uses http:// "
                                              "and is not this machine's; use https://"))
                        .toStdString());
}

void HttpClient::abortAll() {
    // Iterates over a copy, because each abort can resume an _exchange that removes its reply from
    // _inFlight. Deletion is deferred to the event loop, so the copied pointers stay valid during
    // the loop.
    const QSet<QNetworkReply*> replies = _inFlight;
    for (QNetworkReply* reply : replies) {
        reply->abort();
    }
}
