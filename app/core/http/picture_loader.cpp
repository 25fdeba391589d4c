#include "core/http/picture_loader.h"

#include "core/http/http_client.h"

#include <QHash>
#include <QUrl>

namespace {

HttpClient& pictureClient() {
    // No base address and no token source: nothing here is the service's business. Never
    // destroyed, as its network access must not outlive the application object.
    static auto* client = new HttpClient(QString(), {});
    return *client;
}

QHash<QString, QByteArray>& loaded() {
    static QHash<QString, QByteArray> pictures;
    return pictures;
}

}  // namespace

QCoro::Task<QByteArray> loadPicture(QString address) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
        url.host().isEmpty()) {
        throw HttpError(("not a picture address: " + address).toStdString());
    }
    if (const auto known = loaded().constFind(address); known != loaded().constEnd()) {
        co_return *known;
    }
    const QByteArray bytes = co_await pictureClient().getBytes(address);
    loaded().insert(address, bytes);
    co_return bytes;
}
