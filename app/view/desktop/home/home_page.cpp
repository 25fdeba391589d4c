#include "view/desktop/home/home_page.h"

#include <QPainter>

namespace {

// The dark theme's page background, the theme of a first start.
const QColor kPageBackground(0x14, 0x17, 0x18);

}  // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent) {}

void HomePage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kPageBackground);
}
