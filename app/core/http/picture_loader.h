#pragma once
// Pictures that pages show from addresses the service names (community QR codes, partner
// logos). They come from http and https addresses only and never carry the account token,
// wherever they point. A picture once loaded is kept for the run, so that a page that is
// rebuilt (a theme change, a new visit) does not fetch it again.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The picture's bytes; raises HttpError for any other kind of address or a failed request.
QCoro::Task<QByteArray> loadPicture(QString address);
