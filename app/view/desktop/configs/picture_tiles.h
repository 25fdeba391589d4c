#pragma once
// The pictures of the settings page's community and partner sections. Each loads its
// address (http or https only, without the account token) and shows nothing until then or
// when the load fails.

#include <QImage>
#include <QWidget>

// A community group's QR code, 150 by 150 with rounded corners under a light veil; the
// installation's default picture, blurred, when the group has none.
class QrCodePicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 150;

    QrCodePicture(const QString& url, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _load(QString address, bool blurred);

    QImage _image;
};

// A partner's SVG logo, 50 by 50; a click opens the partner's address in the browser.
class PartnerLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 50;

    PartnerLogo(const QString& svgUrl, const QString& url, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _load(QString address);

    QString _url;
    QImage _image;
};
