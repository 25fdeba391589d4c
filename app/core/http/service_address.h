#pragma once
// The base address of the service API: scheme, host and optional port. It is a setting of
// the installation rather than of the user, so it comes from the environment variable
// KORVANE_SERVICE_URL. Without it the built-in address is one that never resolves, so that
// no account token can reach a host nobody chose.

#include <QString>

QString serviceBaseAddress();

// The picture a community group without a QR code of its own shows, blurred: a setting of
// the installation too, from KORVANE_DEFAULT_QR_URL, by default a picture of the service's.
QString defaultQrCodeAddress();
