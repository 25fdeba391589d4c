/*
 * Both addresses are read from the environment at each call, and a variable that is set but empty
 * counts the same as one that is unset.
 */
#include "core/http/service_address.h"

#include <QtGlobal>

QString serviceBaseAddress() {
    const QString configured = qEnvironmentVariable("KORVANE_SERVICE_URL");
    return configured.isEmpty() ? QStringLiteral("https://service.korvane.invalid") : configured;
}

QString defaultQrCodeAddress() {
    const QString configured = qEnvironmentVariable("KORVANE_DEFAULT_QR_URL");
    return configured.isEmpty() ? serviceBaseAddress() + QStringLiteral("/static/qrcode.png")
                                : configured;
}
