/*
 * Draws the cells of the notes grid and turns pointer events into callbacks. A card keeps no hover
 * state: entering and leaving report through `hover`, and each paint asks `hoverKey` again to pick
 * the colour. Both subclasses paint the shared background first through paintCard and then their
 * own content. NoteCard reads its texts from the shared note at every paint, and places the time
 * beside the button that resizeEvent has positioned.
 */
#include "view/desktop/notes/note_card.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/pixel_font.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr qreal kNoteCardRadius = 8;
constexpr int kNoteCardPadding = 12;
constexpr int kNoteCardTitleSize = 18;
constexpr int kNoteCardTextSize = 13;
constexpr int kNoteCardTimeSize = 12;
constexpr int kNoteCardMoreSize = 18;
constexpr int kAddCardIconSize = 48;

}  // namespace

QString noteCardTime(const vesk::DateTime& dateTime) {
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(dateTime.millisecondsSinceEpoch(), Qt::LocalTime);
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

NotesCard::NotesCard(QString key, std::function<QString()> hoverKey,
                     std::function<void(const QString&)> hover, QWidget* parent)
    : QWidget(parent),
      _key(std::move(key)),
      _hoverKey(std::move(hoverKey)),
      _hover(std::move(hover)) {
    setCursor(Qt::PointingHandCursor);
}

QColor NotesCard::color() const {
    // 0.9 is the darker shade, for the card whose key matches; the others get 0.97.
    const double factor = _hoverKey() == _key ? 0.9 : 0.97;
    return adjustColorBrightness(currentAppTheme().scaffoldBackground, factor);
}

void NotesCard::enterEvent(QEnterEvent*) {
    _hover(_key);
}

// Moving onto the more button is no leave in Qt, as it is a child, so the card stays highlighted.
void NotesCard::leaveEvent(QEvent*) {
    _hover(QString());
}

void NotesCard::mouseReleaseEvent(QMouseEvent* event) {
    // The release counts only inside the card, so dragging off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onTap) {
        onTap();
    }
}

void NotesCard::paintCard(QPainter& painter) {
    // The hint stays set on the caller's painter, so what is drawn after the background is
    // antialiased too.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kNoteCardRadius, kNoteCardRadius);
    painter.fillPath(shape, color());
}

AddNoteCard::AddNoteCard(std::function<QString()> hoverKey,
                         std::function<void(const QString&)> hover, QWidget* parent)
    : NotesCard(QStringLiteral("add"), std::move(hoverKey), std::move(hover), parent) {
    setObjectName(QStringLiteral("addNoteCard"));
}

void AddNoteCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter);
    // Centred: in a cell of 200 x 100 the icon's corner is at (76, 26).
    const QRect icon(QPoint((width() - kAddCardIconSize) / 2, (height() - kAddCardIconSize) / 2),
                     QSize(kAddCardIconSize, kAddCardIconSize));
    painter.drawPixmap(icon, iconPixmap(AppIcon::Add, currentAppTheme().iconColor, kAddCardIconSize,
                                        devicePixelRatioF()));
}

// The base class reads note->id before the member initialiser moves `note` away, because bases are
// initialised first.
NoteCard::NoteCard(std::shared_ptr<NoteModel> note, std::function<QString()> hoverKey,
                   std::function<void(const QString&)> hover, QWidget* parent)
    : NotesCard(note->id, std::move(hoverKey), std::move(hover), parent),
      _note(std::move(note)),
      _more(new QToolButton(this)) {
    const AppTheme theme = currentAppTheme();
    QColor iconColor = theme.iconColor;
    if (theme.brightness == Brightness::Dark) {
        iconColor.setAlphaF(0.6f);
    }
    _more->setObjectName(QStringLiteral("noteMore"));
    _more->setIcon(coloredIcon(AppIcon::MoreVert, iconColor, kNoteCardMoreSize));
    _more->setIconSize(QSize(kNoteCardMoreSize, kNoteCardMoreSize));
    _more->setAutoRaise(true);
    _more->setCursor(Qt::PointingHandCursor);
    _more->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(_more, &QToolButton::clicked, this, [this] {
        if (onMore) {
            onMore();
        }
    });
}

QString NoteCard::titleLine() const {
    return _note->title;
}

QString NoteCard::plainTextLine() const {
    return _note->plainText.trimmed();
}

QString NoteCard::timeText() const {
    return noteCardTime(_note->updatedAt);
}

void NoteCard::resizeEvent(QResizeEvent*) {
    const QSize size = _more->sizeHint();
    // Half the padding from the right and bottom edges: at width 200 and with a button 24 wide, x
    // is 200 - 6 - 24 = 170.
    _more->setGeometry(width() - kNoteCardPadding / 2 - size.width(),
                       height() - kNoteCardPadding / 2 - size.height(), size.width(),
                       size.height());
}

void NoteCard::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    paintCard(painter);
    const int inner = width() - 2 * kNoteCardPadding;
    QColor text = theme.text.bodyColor;

    // One line each, cut with an ellipsis; the first line of a text with line breaks.
    const auto line = [&](const QString& content, int pixelSize, int top, const QColor& color) {
        const QFont font = pixelFont(painter.font(), pixelSize);
        const QFontMetrics metrics(font);
        QString firstLine = content;
        // Breaks become spaces, since the box is one line high: "a", a break and "b" are drawn as
        // "a b".
        firstLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(kNoteCardPadding, top, inner, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(firstLine, Qt::ElideRight, inner));
        // The bottom edge of this line, from which the next one is placed.
        return top + metrics.height();
    };
    int top = line(titleLine(), kNoteCardTitleSize, kNoteCardPadding, text);
    QColor secondary = text;
    if (theme.brightness == Brightness::Dark) {
        secondary.setAlphaF(0.7f);
    }
    line(plainTextLine(), kNoteCardTextSize, top + 4, secondary);

    const QFont timeFont = pixelFont(painter.font(), kNoteCardTimeSize);
    painter.setFont(timeFont);
    painter.setPen(text);
    // Ends 4 pixels left of the button and shares its height: with the button at x 170 the box is
    // 154 wide, from 12 to 166.
    const QRect timeBox(kNoteCardPadding, _more->y(), _more->x() - kNoteCardPadding - 4,
                        _more->height());
    painter.drawText(timeBox, Qt::AlignRight | Qt::AlignVCenter, timeText());
}
