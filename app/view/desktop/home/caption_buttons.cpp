/*
 * Draws the three caption buttons by hand and carries out their window actions. CaptionButtons
 * lays out one CaptionButton per kind, and each finds its target through window(), so the row
 * works in whatever top-level window holds it. Hovering only sets a flag and asks for a repaint;
 * the colours are chosen in paintEvent from the flag, the kind and the theme. The action runs on
 * release, not on press.
 */
#include "view/desktop/home/caption_buttons.h"

#include "core/common/theme/main_theme_model.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Three buttons of 46 fill the row's fixed width of 138 exactly, so this and CaptionButtons::kSize
// must change together.
constexpr int kButtonWidth = 46;
constexpr int kGlyph = 10;
const QColor kCloseHover(0xC4, 0x2B, 0x1C);

// White is forced on the hovered close button because its background is red in both themes;
// otherwise the glyph contrasts with the theme.
QColor glyphColor(bool hoveredClose) {
    if (hoveredClose) {
        return Qt::white;
    }
    return isDarkThemeModel() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor hoverBackground(CaptionButton::Kind kind) {
    if (kind == CaptionButton::Kind::Close) {
        return kCloseHover;
    }
    return isDarkThemeModel() ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 15);
}

}  // namespace

CaptionButton::CaptionButton(Kind kind, QWidget* parent) : QWidget(parent), _kind(kind) {
    setFixedSize(kButtonWidth, CaptionButtons::kSize.height());
    // The colours depend on the theme, so a change of it must repaint. qOverload picks the
    // update() without arguments among its overloads.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
}

void CaptionButton::enterEvent(QEnterEvent*) {
    _hovered = true;
    update();
}

void CaptionButton::leaveEvent(QEvent*) {
    _hovered = false;
    update();
}

void CaptionButton::mousePressEvent(QMouseEvent* event) {
    // QWidget ignores a press by default. Accepting it keeps it from the parents and makes this
    // button the one that receives the matching release.
    event->accept();
}

void CaptionButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release arrives here even when the pointer has left the button, so dragging off before
    // letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    QWidget* frame = window();
    switch (_kind) {
        case Kind::Minimize:
            frame->showMinimized();
            break;
        case Kind::MaximizeOrRestore:
            frame->isMaximized() ? frame->showNormal() : frame->showMaximized();
            break;
        case Kind::Close:
            // close() only sends a close event, which the window may ignore and so stay open.
            frame->close();
            break;
    }
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_hovered) {
        painter.fillRect(rect(), hoverBackground(_kind));
    }
    painter.setPen(QPen(glyphColor(_hovered && _kind == Kind::Close), 1));
    // Whole pixels keep the one-pixel glyphs sharp.
    const QRectF glyph(QPointF(width() / 2 - kGlyph / 2 + 0.5, height() / 2 - kGlyph / 2 + 0.5),
                       QSizeF(kGlyph, kGlyph));
    switch (_kind) {
        case Kind::Minimize:
            painter.drawLine(QPointF(glyph.left(), glyph.center().y()),
                             QPointF(glyph.right(), glyph.center().y()));
            break;
        case Kind::MaximizeOrRestore:
            if (window()->isMaximized()) {
                // The front window is an 8 by 8 square at the lower left. The polyline adds the
                // visible edges of a second one, shifted 2 right and 2 up, leaving out what the
                // front one hides.
                painter.drawRect(glyph.adjusted(0, 2, -2, 0));
                painter.drawPolyline(QList<QPointF>{{glyph.left() + 2, glyph.top() + 2},
                                                    {glyph.left() + 2, glyph.top()},
                                                    {glyph.right(), glyph.top()},
                                                    {glyph.right(), glyph.bottom() - 2},
                                                    {glyph.right() - 2, glyph.bottom() - 2}});
            } else {
                painter.drawRect(glyph);
            }
            break;
        case Kind::Close:
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
            break;
    }
}

CaptionButtons::CaptionButtons(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto kind : {CaptionButton::Kind::Minimize, CaptionButton::Kind::MaximizeOrRestore,
                            CaptionButton::Kind::Close}) {
        row->addWidget(new CaptionButton(kind, this));
    }
}

CaptionButton* CaptionButtons::button(CaptionButton::Kind kind) const {
    // Searches the children by kind; the result still belongs to the row.
    for (CaptionButton* candidate : findChildren<CaptionButton*>()) {
        if (candidate->kind() == kind) {
            return candidate;
        }
    }
    return nullptr;
}
