#include "core/http/request_address.h"

#include <QRegularExpression>

namespace {

bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"));
}

// Runs of slashes after "scheme://" become one, up to the query or fragment.
QString collapseSlashes(const QString& address) {
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    // Skips the three characters of "://", which would otherwise be collapsed too.
    const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    // Stopping here keeps a "//" inside a query value intact.
    qsizetype to = address.indexOf(QRegularExpression(QStringLiteral("[?#]")), from);
    if (to < 0) {
        to = address.size();
    }
    QString middle = address.mid(from, to - from);
    middle.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
    return address.left(from) + middle + address.mid(to);
}

int portOf(const QUrl& address) {
    const QString scheme = address.scheme();
    return address.port(scheme == QLatin1String("https")  ? 443
                        : scheme == QLatin1String("http") ? 80
                                                          : -1);
}

}  // namespace

QUrl requestAddress(const QString& baseAddress, const QString& path,
                    const QueryParameters& queryParameters) {
    QString address =
        isAbsolute(path) ? path : collapseSlashes(baseAddress + QLatin1Char('/') + path);
    if (!queryParameters.isEmpty()) {
        QStringList pairs;
        for (const auto& [name, value] : queryParameters) {
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                             QUrl::toPercentEncoding(value)));
        }
        // A path may bring its own query: "/a?x=1" with y = "a b" ends as "/a?x=1&y=a%20b".
        address += (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                   pairs.join(QLatin1Char('&'));
    }
    return QUrl(address);
}

QString pathSegment(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool isSameOrigin(const QUrl& first, const QUrl& second) {
    return first.scheme() == second.scheme() &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 &&
           portOf(first) == portOf(second);
}
