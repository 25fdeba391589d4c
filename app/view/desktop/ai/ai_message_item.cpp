/*
 * Draws one chat message and keeps its bubble as small as its text. New text, a new maximum width
 * and a change of theme all end in fitBubble, which measures the rendered document and fixes the
 * size of the text view; the layouts then size the bubble around it. The message's role is set at
 * construction and decides the side, the icon and the colours. The maximum width starts at 0, so
 * the owner has to supply one before the text gets a readable width.
 */
#include "view/desktop/ai/ai_message_item.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"
#include "view/common/icons/app_icons.h"
#include "view/common/markdown/markdown_view.h"
#include "view/common/theme/named_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kAvatarIconSize = 14;
constexpr int kAvatarGap = 5;
constexpr int kBubbleMargin = 5;
constexpr int kBubblePadding = 10;
constexpr qreal kBubbleRadius = 10;
constexpr int kParagraphPixelSize = 15;
constexpr double kCodeScale = 1.2;

// The bubble: a rounded box in one colour behind the text.
class AiBubble : public QWidget {
public:
    using QWidget::QWidget;

    void setColor(const QColor& color) {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        painter.drawRoundedRect(QRectF(rect()), kBubbleRadius, kBubbleRadius);
    }

private:
    QColor _color;
};

// Draws the disc and its icon in logical pixels on a pixmap scaled for the screen. The side is 2 *
// 15 = 30 and the icon's inset (30 - 14) / 2 = 8; at a ratio of 2 the pixmap holds 60 by 60 real
// pixels, and the drawing coordinates stay the same.
QPixmap avatarPixmap(bool question, qreal devicePixelRatio) {
    const int side = 2 * AiMessageItem::kAvatarRadius;
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(question ? NamedColors::green : NamedColors::blueAccent);
    painter.drawEllipse(QRectF(0, 0, side, side));
    const int inset = (side - kAvatarIconSize) / 2;
    painter.drawPixmap(inset, inset,
                       iconPixmap(question ? AppIcon::Person : AppIcon::Robot, Qt::white,
                                  kAvatarIconSize, devicePixelRatio));
    return pixmap;
}

MarkdownStyle bubbleStyle() {
    MarkdownStyle style;
    style.paragraphPixelSize = kParagraphPixelSize;
    style.codeFontFamily = QStringLiteral("monospace");
    // Rounded to a whole pixel: a body size of 14 gives 16.8, so 17.
    style.codePixelSize =
        static_cast<int>(std::lround(kCodeScale * currentAppTheme().text.bodySize));
    // The bubble's padding is the only margin.
    style.margin = 0;
    return style;
}

}  // namespace

AiMessageItem::AiMessageItem(AiMessage message, QWidget* parent)
    : QWidget(parent),
      _message(std::move(message)),
      _avatar(new QLabel(this)),
      _bubble(new AiBubble(this)),
      _text(new MarkdownView(bubbleStyle(), _bubble)) {
    const Qt::Alignment side = isQuestion() ? Qt::AlignRight : Qt::AlignLeft;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _avatar->setObjectName(isQuestion() ? QStringLiteral("aiAvatarUser")
                                        : QStringLiteral("aiAvatarAi"));
    _bubble->setObjectName(isQuestion() ? QStringLiteral("aiBubbleUser")
                                        : QStringLiteral("aiBubbleAi"));
    _avatar->setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
    column->addWidget(_avatar, 0, side);
    column->addSpacing(kAvatarGap + kBubbleMargin);
    column->addWidget(_bubble, 0, side);
    column->addSpacing(kBubbleMargin);

    auto* inside = new QVBoxLayout(_bubble);
    inside->setContentsMargins(kBubblePadding, kBubblePadding, kBubblePadding, kBubblePadding);
    inside->addWidget(_text);
    _text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In this mode the number given to setLineWrapColumnOrWidth in fitBubble counts pixels, not
    // characters.
    _text->setLineWrapMode(QTextEdit::FixedPixelWidth);

    // Gives the bubble its colour and the avatar its picture before the first paint.
    applyTheme();
    // After the view's own restyling, which renders the text anew.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &AiMessageItem::applyTheme);
    setText(_message.message);
}

bool AiMessageItem::isQuestion() const {
    return _message.role == QLatin1String("user");
}

// Replaces the whole message; a caller that streams passes the old text with the new chunk joined
// on. The text is stored and rendered before the fit, because fitBubble reads the stored message
// for visibility and the rendered document for size.
void AiMessageItem::setText(const QString& text) {
    _message.message = text;
    _text->showMarkdown(text);
    fitBubble();
}

void AiMessageItem::setMaximumBubbleWidth(int width) {
    // A fit clones and lays out the document, so an unchanged width skips it.
    if (width != _maximumBubbleWidth) {
        _maximumBubbleWidth = width;
        fitBubble();
    }
}

void AiMessageItem::applyTheme() {
    const QColor page = currentAppTheme().scaffoldBackground;
    // The header knows both members only as QWidget; these casts hold because the constructor
    // creates exactly these types.
    static_cast<AiBubble*>(_bubble)->setColor(
        adjustColorBrightness(page, isQuestion() ? 0.95 : 0.85));
    static_cast<QLabel*>(_avatar)->setPixmap(avatarPixmap(isQuestion(), devicePixelRatioF()));
    fitBubble();
}

void AiMessageItem::fitBubble() {
    // An empty answer is a bubble of padding alone until its first chunk.
    _text->setVisible(!_message.message.isEmpty());
    // The padding on both sides comes off the allowance: 300 leaves 280. An allowance of 0 would
    // give -20, so at least 1 is kept, since a negative text width would mean no wrapping at all.
    const int widest = std::max(1, _maximumBubbleWidth - 2 * kBubblePadding);
    // The width the text needs is measured on a copy: the view's own document, once laid out
    // narrower than a word (before the item knew its room), may go on reporting that narrow
    // ideal width after it is widened, and the bubble would wrap every word.
    const std::unique_ptr<QTextDocument> measure(_text->document()->clone());
    measure->setTextWidth(widest);
    // Rounded up, so that a fraction of a pixel does not force a wrap: an ideal width of 120.3
    // gives 121, while a long paragraph stops at the widest value.
    const int width = std::min(widest, static_cast<int>(std::ceil(measure->idealWidth())));
    _text->setLineWrapColumnOrWidth(width);
    QTextDocument* document = _text->document();
    document->setTextWidth(width);
    // The height is read after the document was laid out at the final width, as wrapping decides
    // it. The view has no scroll bars, so it must be tall enough for every line.
    _text->setFixedSize(width, static_cast<int>(std::ceil(document->size().height())));
}
