/*
 * Loads pictures in the background and paints them once they arrive. Each constructor starts one
 * load through _load; the result goes into _image and update() asks for a repaint, so until then
 * the paint has no picture to draw. A failed load is logged and yields empty bytes, on which the
 * loader returns without touching the widget. Pressing a partner's logo opens its page.
 */
#include "view/desktop/configs/picture_tiles.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/util/process_util.h"
#include "core/http/picture_loader.h"
#include "core/http/service_address.h"
#include "view/common/overlays/backdrop_blur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>

#include <stdexcept>

namespace {

constexpr qreal kQrCornerRadius = 8;
constexpr qreal kQrBlurSigma = 4;
const QColor kVeil(255, 255, 255, 51);

// The picture scaled to cover the square and cut to its middle.
QImage covering(const QImage& picture, int side) {
    const QImage scaled =
        picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // For a side of 50, a picture of 200 by 100 is scaled to 100 by 50 and copied from x = 25,
    // which cuts 25 off both ends.
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

// The partner's page, or the error "Could not launch <url>" for the handler of uncaught
// errors when the desktop cannot open it (anything but http and https included).
QCoro::Task<> launch(QString url) {
    QCoro::Task<> opening = openUrl(url);
    bool opened = true;
    try {
        co_await std::move(opening);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        throw std::runtime_error(("Could not launch " + url).toStdString());
    }
}

// A picture that cannot be had leaves its place empty; that is no error of the program's.
QCoro::Task<QByteArray> pictureOrNothing(QString address) {
    QCoro::Task<QByteArray> loading = loadPicture(address);
    QByteArray bytes;
    try {
        bytes = co_await std::move(loading);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("图片加载失败: ") + QString::fromUtf8(error.what()));
    }
    co_return bytes;
}

}  // namespace

QrCodePicture::QrCodePicture(const QString& url, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qrCodePicture"));
    setFixedSize(kSize, kSize);
    const bool ownPicture = !url.isEmpty();
    // Without an address of its own the code shows the default picture, blurred.
    _load(ownPicture ? url : defaultQrCodeAddress(), !ownPicture);
}

void QrCodePicture::_load(QString address, bool blurred) {
    const QPointer<QrCodePicture> self(this);
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine, while captures would vanish with the temporary lambda at its first wait.
    runDetached([](QPointer<QrCodePicture> self, QString address, bool blurred) -> QCoro::Task<> {
        const QByteArray bytes = co_await pictureOrNothing(address);
        if (!self || bytes.isEmpty()) {
            co_return;
        }
        QImage picture = covering(QImage::fromData(bytes), kSize);
        // Bytes that cannot be decoded give a null image, which scaling and copying pass on as
        // null.
        if (blurred && !picture.isNull()) {
            picture = blurImage(picture, kQrBlurSigma);
        }
        self->_image = picture;
        self->update();
    }(self, address, blurred));
}

void QrCodePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kQrCornerRadius, kQrCornerRadius);
    painter.setClipPath(shape);
    if (!_image.isNull()) {
        painter.drawImage(rect(), _image);
    }
    // Drawn over the picture, and also while there is none: white at 51 of 255, so a fifth of it.
    painter.fillRect(rect(), kVeil);
}

PartnerLogo::PartnerLogo(const QString& svgUrl, const QString& url, QWidget* parent)
    : QWidget(parent), _url(url) {
    setObjectName(QStringLiteral("partnerLogo"));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    _load(svgUrl);
}

void PartnerLogo::_load(QString address) {
    const QPointer<PartnerLogo> self(this);
    runDetached([](QPointer<PartnerLogo> self, QString address) -> QCoro::Task<> {
        const QByteArray bytes = co_await pictureOrNothing(address);
        if (!self || bytes.isEmpty()) {
            co_return;
        }
        QSvgRenderer renderer(bytes);
        // The image is sized in device pixels but drawn in logical ones: at a ratio of 2 it has
        // twice kSize on each side, which keeps the logo sharp. An invalid SVG leaves it
        // transparent.
        QImage image(self->size() * self->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(self->devicePixelRatioF());
        image.fill(Qt::transparent);
        if (renderer.isValid()) {
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, kSize, kSize));
        }
        self->_image = image;
        self->update();
    }(self, address));
}

void PartnerLogo::paintEvent(QPaintEvent*) {
    if (!_image.isNull()) {
        QPainter(this).drawImage(QPoint(0, 0), _image);
    }
}

void PartnerLogo::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the logo, so dragging off it before letting go cancels the
    // press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        runDetached(launch(_url));
    }
}
