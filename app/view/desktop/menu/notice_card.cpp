/*
 * Shows one notice and decides whether it is still unread. setNotice() stores the notice and the
 * last read id, then followVisibility() rewrites texts, colours and visibility from them; a theme
 * change runs that same step. Closing only emits dismissed(), and the card hides when setNotice()
 * brings the matching read id.
 */
#include "view/desktop/menu/notice_card.h"

#include "common/async_task.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/process_util.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kCardCornerRadius = 12;
constexpr int kNoticeCloseIconSize = 18;

std::optional<QString> optionalText(const OrderedJson& notice, std::string_view key) {
    // A field of the wrong type is treated as absent, so a notice whose "title" is a number still
    // shows its content.
    try {
        return optString(notice, key);
    } catch (const JsonTypeError&) {
        return std::nullopt;
    }
}

}  // namespace

NoticeCard::NoticeCard(QWidget* parent)
    : QWidget(parent),
      _title(plainLabel(QString(), this)),
      _content(plainLabel(QString(), this)),
      _view(new QPushButton(this)),
      _close(new QToolButton(this)) {
    setObjectName(QStringLiteral("noticeCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(6);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);
    _title->setWordWrap(true);
    _content->setWordWrap(true);
    column->addWidget(_title);
    column->addWidget(_content);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    _view->setCursor(Qt::PointingHandCursor);
    _close->setCursor(Qt::PointingHandCursor);
    _close->setAutoRaise(true);
    _close->setIconSize(QSize(kNoticeCloseIconSize, kNoticeCloseIconSize));
    row->addWidget(_view);
    row->addStretch();
    row->addWidget(_close);
    column->addLayout(row);

    connect(_view, &QPushButton::clicked, this, &NoticeCard::openNoticeUrl);
    connect(_close, &QToolButton::clicked, this, [this] {
        if (_notice) {
            emit dismissed(idText(*_notice));
        }
    });
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &NoticeCard::followVisibility);
    // No notice is set yet, so this first call hides the card.
    followVisibility();
}

QString NoticeCard::idText(const OrderedJson& notice) {
    const auto id = notice.find("id");
    // A missing id and a null id both give an empty text, so they compare as equal.
    if (id == notice.end() || id->is_null()) {
        return QString();
    }
    if (id->is_string()) {
        return jsonToQString(*id);
    }
    // Only values other than text reach the dump, which would put quotes around a string. The
    // number 42 and the text "42" therefore both give 42 and match the same read mark.
    return QString::fromUtf8(dumpJson(*id));
}

void NoticeCard::setNotice(std::optional<OrderedJson> notice, std::optional<QString> lastRead) {
    // Anything but an object is dropped here, so the lookups by key below can rely on having one.
    _notice = notice && notice->is_object() ? std::move(notice) : std::nullopt;
    _lastRead = std::move(lastRead);
    followVisibility();
}

void NoticeCard::followVisibility() {
    // An absent last read id differs from every text, even an empty one, so the notice shows. With
    // id 7, a last read "7" hides the card and "6" shows it.
    const bool shown = _notice && idText(*_notice) != _lastRead;
    if (_notice) {
        _title->setText(optionalText(*_notice, "title").value_or(QString()));
        _content->setText(optionalText(*_notice, "content").value_or(QString()));
        // A notice without an address keeps its button, without a label.
        _view->setText(optionalText(*_notice, "url") ? QStringLiteral("查看") : QString());
    }
    const AppTheme theme = currentAppTheme();
    _title->setStyleSheet(QStringLiteral("color: %1").arg(theme.scheme.onSecondary.name()));
    _content->setStyleSheet(QStringLiteral("color: %1").arg(theme.scheme.onSecondary.name()));
    _close->setIcon(coloredIcon(AppIcon::Close, theme.scheme.onSecondary, kNoticeCloseIconSize));
    setVisible(shown);
    update();
}

void NoticeCard::openNoticeUrl() {
    if (!_notice) {
        return;
    }
    // The button stays clickable without an address, and a click then does nothing.
    if (const std::optional<QString> url = optionalText(*_notice, "url")) {
        runDetached(openUrl(*url));
    }
}

void NoticeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentAppTheme().scheme.secondary);
    painter.drawRoundedRect(QRectF(rect()), kCardCornerRadius, kCardCornerRadius);
}
