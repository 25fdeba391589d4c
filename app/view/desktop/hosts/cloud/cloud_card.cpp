/*
 * Builds the card for one cloud backup from its creation time and a JSON text of figures, then
 * starts the restore when the button is clicked. Parsing is forgiving in two steps: an unusable
 * summary becomes an empty object, and each figure that can't be read from it becomes a dash, so
 * the card can still be built and its backup restored. The card keeps only the backup's id and the
 * button; the other values go straight into child widgets.
 */
#include "view/desktop/hosts/cloud/cloud_card.h"

#include "common/async_task.h"
#include "core/common/json.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/date_util.h"
#include "core/http/http_service.h"
#include "core/model/fields/date_time_text.h"
#include "view/common/icons/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardTitlePixelSize = 16;
constexpr int kFigurePixelSize = 14;
constexpr int kFigureSpacing = 20;
constexpr qreal kCornerRadius = 12;

const QString kNoFigure = QStringLiteral("-");

// The integer under `key` of the summary, or "-".
QString figure(const OrderedJson& summary, const char* key) {
    // A missing key arrives as an empty optional and a value of the wrong type as an exception;
    // both end as the dash, so one bad figure doesn't affect the others.
    try {
        const std::optional<int64_t> value = optInt(summary, key);
        return value ? QString::number(*value) : kNoFigure;
    } catch (const JsonTypeError&) {
        return kNoFigure;
    }
}

OrderedJson summaryOf(const QString& numberContent) {
    try {
        OrderedJson summary = parseJson(numberContent.toUtf8());
        // Valid JSON may also be an array or a bare number, which has no keys to look up, so it is
        // replaced by an empty object as well.
        return summary.is_object() ? summary : OrderedJson::object();
    } catch (const JsonTypeError&) {
        return OrderedJson::object();
    }
}

QLabel* label(const QString& text, int pixelSize, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    result->setFont(font);
    return result;
}

}  // namespace

CloudCard::CloudCard(const SynV2& backup, QWidget* parent)
    : QFrame(parent), _backupId(backup.id), _downloadButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("cloudCard"));
    const AppTheme theme = currentAppTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* title =
        label(QStringLiteral("备份时间: ") +
                  formatDate(toQDateTime(backup.createAt), QStringLiteral("yyyy-MM-dd HH:mm")),
              kCardTitlePixelSize, this);
    title->setObjectName(QStringLiteral("cloudCardTitle"));
    column->addWidget(title);

    const OrderedJson summary = summaryOf(backup.numberContent);
    // The unit is added after the fallback, so a missing size reads "- kb".
    const QList<std::pair<AppIcon, QString>> figures = {
        {AppIcon::Terminal, figure(summary, "hosts")},
        {AppIcon::Code, figure(summary, "commands")},
        {AppIcon::NoteEditing, figure(summary, "notes")},
        {AppIcon::Download, figure(summary, "size") + QStringLiteral(" kb")},
    };
    auto* figureRow = new QHBoxLayout;
    figureRow->setSpacing(kFigureSpacing);
    for (const auto& [icon, text] : figures) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        auto* iconLabel = new QLabel(this);
        // The pixmap is rendered for the screen's pixel ratio, which keeps the icon sharp on
        // scaled displays.
        iconLabel->setPixmap(
            iconPixmap(icon, theme.text.bodyColor, kFigurePixelSize, devicePixelRatioF()));
        pair->addWidget(iconLabel);
        auto* number = label(text, kFigurePixelSize, this);
        number->setObjectName(QStringLiteral("cloudCardFigure"));
        pair->addWidget(number);
        figureRow->addLayout(pair);
    }
    figureRow->addStretch(1);
    column->addLayout(figureRow);
    row->addLayout(column, 1);

    _downloadButton->setObjectName(QStringLiteral("cloudDownloadButton"));
    _downloadButton->setIcon(coloredIcon(AppIcon::Download, theme.primaryColor));
    _downloadButton->setIconSize(QSize(22, 22));
    _downloadButton->setAutoRaise(true);
    _downloadButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(_downloadButton, 0, Qt::AlignVCenter);
    // The id is captured by value because the backup is only a reference to the caller's data,
    // which may be gone by the time of the click.
    connect(_downloadButton, &QToolButton::clicked, this,
            [id = backup.id] { runDetached(httpService().syncFromServer(id)); });
}

void CloudCard::paintEvent(QPaintEvent*) {
    QColor fill = currentAppTheme().text.bodyColor;
    // 14 of 255 is about 5 percent opacity, so the fill is a faint tint of the text colour over
    // whatever lies behind the card.
    fill.setAlpha(14);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
