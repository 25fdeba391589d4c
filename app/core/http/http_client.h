#pragma once
// The HTTP client of the service API, over Qt Network. What it guarantees:
// - a path goes under the base address (request_address.h); an absolute address is used as
//   it is;
// - the account token travels in the header `ktoken`, read afresh for every request, and
//   only to the base address's scheme, host and port; no request follows a redirect to
//   another origin (a 307 would re-send a login's password there);
// - a base address of http:// is refused unless it names this machine (localhost or a
//   loopback address): every request to it fails before it is sent, and the first one
//   shows the toast "操作失败" with the reason;
// - the connect phase is bounded at five seconds, timed here: Qt's transfer timeout is an
//   inactivity timeout and would also end a reply that is slow to come, and there is no
//   receive or send timeout, but for downloads: a download that receives nothing for 30
//   seconds fails (on the TimerSource clock);
// - a status outside 200 to 299, a failed connection, the connect timeout and a body that
//   is no JSON fail with HttpError; so does an accepted reply whose "code" is the text
//   "401", after the toast "操作失败" / "未登录，请先进行登录" (a numeric 401 passes);
// - a download writes into a private temporary file beside its target and renames it into
//   place only when the whole reply has arrived, so a failure leaves no partial file and
//   an earlier file of that name intact; so does a download over its size limit.
// The client must outlive the requests it runs.

#include "core/common/json.h"
#include "core/http/request_address.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkReply;
class QNetworkRequest;

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The token of the signed-in account, or nothing while nobody is signed in.
using TokenSource = std::function<std::optional<QString>()>;
// Bytes received and the total; the total is -1 while the reply gives no length.
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;
// Form fields in order, each sent as text.
using FormFields = QList<std::pair<QString, QString>>;

class HttpClient {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::seconds kStallTimeout{30};

    HttpClient(QString baseAddress, TokenSource token);

    const QString& baseAddress() const { return _baseAddress; }

    // The decoded JSON body of the reply.
    QCoro::Task<OrderedJson> get(QString path, QueryParameters queryParameters = {});
    // The body, when given, is sent as compact JSON.
    QCoro::Task<OrderedJson> postJson(QString path, std::optional<OrderedJson> body);
    QCoro::Task<OrderedJson> postForm(QString path, FormFields fields);

    // Succeeds when the address answers with a status from 200 to 299; the reply is not read.
    QCoro::Task<> head(QString address);
    // The reply's body as it came.
    QCoro::Task<QByteArray> getBytes(QString address);
    // Stores the reply's body as the file, replacing one that is there. A body longer than
    // `maxBytes` (announced or as it arrives) ends the download as failed and leaves nothing.
    QCoro::Task<> download(QString address, QString filePath, DownloadProgress progress = {},
                           std::optional<qint64> maxBytes = std::nullopt);

    // Ends every request in flight as failed.
    void abortAll();

private:
    using Send = std::function<QNetworkReply*(QNetworkAccessManager&, const QNetworkRequest&)>;
    using Watch = std::function<void(QNetworkReply&)>;

    QCoro::Task<OrderedJson> _json(QUrl address, Send send, QByteArray contentType = {});
    // Runs one request to its end; the reply is finished and accepted, to be read and then
    // deleted by the caller. `watch` sees the reply before it starts to arrive.
    QCoro::Task<QNetworkReply*> _exchange(QUrl address, Send send, QByteArray contentType,
                                          Watch watch);
    QNetworkRequest _request(const QUrl& address, const QByteArray& contentType) const;
    [[noreturn]] void _refuseCleartext();

    QString _baseAddress;
    QUrl _baseUrl;
    TokenSource _token;
    QNetworkAccessManager _network;
    QSet<QNetworkReply*> _inFlight;
    bool _cleartextRefused = false;
};
