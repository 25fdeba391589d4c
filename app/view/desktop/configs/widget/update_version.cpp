/*
 * Builds the card's texts, scrolling notes and button row once, from the offer it was given, and
 * keeps the offer for the buttons. Each button runs one member function, and all three end up in
 * removeTopCard, which works on the shared overlay list and not on this widget. For that reason
 * the handlers take what they need from the offer before the card is removed.
 */
#include "view/desktop/configs/widget/update_version.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/process_util.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "view/common/overlays/overlay_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCardMargin = 20;
const QColor kDimmedWhite(255, 255, 255, 179);

// The colour is set twice, in the palette and as a style sheet, since an application style sheet
// can override the palette. HexArgb carries the alpha, so the dimmed white stays at 179 of 255,
// about 70 percent.
QLabel* cardLine(const QString& text, int pixelSize, const QColor& color, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}

// Removes the last entry, the one added most recently, and does nothing when the list is empty.
void removeTopCard() {
    const QList<OverlayService::Entry>& entries = OverlayService::overlayEntries();
    if (!entries.isEmpty()) {
        OverlayService::removeOverlay(entries.last());
    }
}

}  // namespace

UpdateVersion::UpdateVersion(UpdateOffer offer, QWidget* parent)
    : QWidget(parent),
      _offer(std::move(offer)),
      _activeStatusService(InstanceRegistry::findOrPut<ActiveStatusServiceLogic>()) {
    setObjectName(QStringLiteral("updateVersion"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    layout->setSpacing(0);
    layout->addWidget(cardLine(QStringLiteral("发现新版本🎉"), 16, Qt::white, "updateTitle"));
    layout->addSpacing(20);
    layout->addWidget(
        cardLine(QStringLiteral("本次更新内容如下:"), 14, kDimmedWhite, "updateLead"));
    layout->addSpacing(10);

    // The notes alone scroll; their empty rest is the space that pushes the buttons down.
    auto* notes = cardLine(_offer.releaseNotes, 14, kDimmedWhite, "updateNotes");
    // The resizable scroll area stretches a short label to its full height; without the top
    // alignment the text would sit in the middle.
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("updateNotesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    scroll->setWidget(notes);
    layout->addWidget(scroll, 1);
    layout->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The table's order is the order on screen, left to right. A further button needs only a line
    // here and a member function without arguments.
    const struct {
        QString text;
        void (UpdateVersion::*action)();
    } buttons[] = {
        {QStringLiteral("取消"), &UpdateVersion::_cancel},
        {QStringLiteral("跳过"), &UpdateVersion::_skip},
        {QStringLiteral("安装"), &UpdateVersion::_install},
    };
    for (const auto& [text, action] : buttons) {
        auto* button = new QPushButton(text);
        button->setProperty("textButton", true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, action);
        // Equal stretch factors share out the row's width evenly, whatever the length of the
        // texts.
        row->addWidget(button, 1);
    }
    layout->addLayout(row);
}

void UpdateVersion::paintEvent(QPaintEvent*) {
    // Takes the dark theme by name instead of the current one, to match the white texts set in the
    // constructor.
    QPainter(this).fillRect(rect(), CustomAppTheme::darkTheme().scaffoldBackground);
}

void UpdateVersion::_cancel() {
    removeTopCard();
}

void UpdateVersion::_skip() {
    // The version number is read and the store started while the card is still in place; the card
    // doesn't wait for the result.
    runDetached(_activeStatusService->updateSkipVersion(_offer.versionNumber));
    removeTopCard();
}

void UpdateVersion::_install() {
    // The path is copied into a local because removing the card may destroy this object, and the
    // last line must not touch its members.
    const QString installer = _offer.installerPath;
    removeTopCard();
    runDetached(startExternalApp(installer));
}
