/*
 * Shows one market entry and turns clicks into signals, leaving their effect to whoever connects
 * them. The texts and buttons are built once from the card's own copy of the entry, so a changed
 * entry needs a new card. Hovering is shared between cards: the enter and leave handlers write the
 * state's hovered value, its change signal repaints the cards, and paintEvent asks fill() for the
 * colour.
 */
#include "view/desktop/command_market/command_market_item.h"

#include "core/command_market/command_market_state.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "view/common/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMarketTitlePixels = 18;
constexpr qreal kMarketItemRadius = 12;

QPushButton* marketButton(const QString& text, const QColor& fill, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setMinimumSize(40, 35);
    button->setCursor(Qt::PointingHandCursor);
    // HexArgb gives "#AARRGGBB", the form in which Qt style sheets read a colour with alpha.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 8px; padding: 0 14px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

}  // namespace

CommandMarketItem::CommandMarketItem(CommandMarketModel entry,
                                     std::shared_ptr<CommandMarketState> state, QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)), _state(std::move(state)), _download(nullptr) {
    setObjectName(QStringLiteral("commandMarketItem"));
    setProperty("entryId", _entry.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(5);

    auto* top = new QHBoxLayout;
    auto* title = plainLabel(_entry.title, this);
    title->setObjectName(QStringLiteral("marketTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(kMarketTitlePixels);
    titleFont.setBold(true);
    title->setFont(titleFont);
    top->addWidget(title, 1);
    if (_entry.myself) {
        _remove = marketButton(QStringLiteral("删除"), QColor(0xF4, 0x43, 0x36), this);
        _remove->setObjectName(QStringLiteral("marketRemove"));
        connect(_remove, &QPushButton::clicked, this, &CommandMarketItem::removeRequested);
        top->addWidget(_remove);
    }
    column->addLayout(top);
    auto* remark = plainLabel(_entry.remark, this);
    remark->setObjectName(QStringLiteral("marketRemark"));
    column->addWidget(remark);

    auto* facts = new QHBoxLayout;
    // Each fact is followed by a stretch, so the three labels and the button added last spread
    // over the card's width.
    const auto fact = [&](const QString& name, const QString& text) {
        auto* label = plainLabel(text, this);
        label->setObjectName(name);
        facts->addWidget(label);
        facts->addStretch(1);
    };
    fact(QStringLiteral("marketUseNum"),
         QStringLiteral("下载次数: ") + QString::number(_entry.useNum));
    fact(QStringLiteral("marketAuthor"), QStringLiteral("作者: ") + _entry.userName);
    fact(QStringLiteral("marketUpdateTime"), QStringLiteral("更新时间: ") + _entry.updateTime);
    // The grey "已下载" button is left unconnected, so a click on it requests nothing. It still takes
    // the mouse events itself, so the click does not become a preview either.
    if (_entry.use) {
        _download = marketButton(QStringLiteral("已下载"), QColor(0x9E, 0x9E, 0x9E), this);
    } else {
        _download = marketButton(QStringLiteral("下载"), QColor(0x4C, 0xAF, 0x50), this);
        connect(_download, &QPushButton::clicked, this, &CommandMarketItem::downloadRequested);
    }
    _download->setObjectName(QStringLiteral("marketDownload"));
    facts->addWidget(_download);
    column->addLayout(facts);

    // Each card listens, not just the pointed one, because the card that loses the hover has to be
    // repainted too. qOverload<> picks the update() without arguments.
    connect(&_state->hovered, &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
}

// Hovering is matched by id, since the state holds a copy of the entry. In the dark theme the fill
// is translucent black, alpha 77 of 255 (about 30%) when pointed at and 26 (about 10%) otherwise;
// in other themes it is the scaffold colour, taken at 0.9 brightness when pointed at.
QColor CommandMarketItem::fill() const {
    const AppTheme theme = currentAppTheme();
    const std::optional<CommandMarketModel>& hovered = _state->hovered.get();
    const bool pointed = hovered && hovered->id == _entry.id;
    if (theme.brightness == Brightness::Dark) {
        return QColor(0, 0, 0, pointed ? 77 : 26);
    }
    return pointed ? adjustColorBrightness(theme.scaffoldBackground, 0.9)
                   : theme.scaffoldBackground;
}

void CommandMarketItem::enterEvent(QEnterEvent* event) {
    _state->hovered.set(_entry);
    QWidget::enterEvent(event);
}

// Clears the hover without checking whose it is. That works because Qt sends the leave of the old
// widget before the enter of the new one, so moving straight to a neighbour ends with the
// neighbour hovered.
void CommandMarketItem::leaveEvent(QEvent* event) {
    _state->hovered.set(std::nullopt);
    QWidget::leaveEvent(event);
}

// The position check drops a press that began on the card but was released outside it.
void CommandMarketItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit previewRequested();
    }
}

void CommandMarketItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(QRectF(rect()), kMarketItemRadius, kMarketItemRadius);
}
