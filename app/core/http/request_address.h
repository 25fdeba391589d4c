#pragma once
// Where a request of the service API goes. A path is joined to the base address as a path:
// it is never parsed on its own, so "//user" cannot become a host. An address that starts
// with "http:" or "https:" is used as it is.

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// Names and values in order, each percent-encoded when the address is built.
using QueryParameters = QList<std::pair<QString, QString>>;

QUrl requestAddress(const QString& baseAddress, const QString& path,
                    const QueryParameters& queryParameters = {});

// A value as one segment of a path, percent-encoded: an id the service sent may hold "/",
// "?" or "#", which would otherwise send the request (and its token) to another path.
QString pathSegment(const QString& value);

// Scheme, host and port equal, the port of an address without one being its scheme's.
bool isSameOrigin(const QUrl& first, const QUrl& second);
