/*
 * Builds the dialog's frame around a body supplied by the caller and shows it in a ModalOverlay. A
 * caller constructs the dialog, connects confirmed() and then passes it to open(), which takes it
 * over; dismiss() ends the overlay found around the dialog. The background is painted here, from
 * the fill given to setFill or else from the current theme.
 */
#include "view/desktop/hosts/editor/editor_dialog.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kEditorDialogRadius = 12;
constexpr double kDarkDialogLightness = 1.2;

QColor editorDialogBackground() {
    const AppTheme theme = currentAppTheme();
    return theme.brightness == Brightness::Dark
               ? adjustColorBrightness(theme.scaffoldBackground, kDarkDialogLightness)
               : theme.scaffoldBackground;
}

}  // namespace

EditorDialog::EditorDialog(const QString& title, QWidget* body, const QString& confirmText)
    : _cancel(new QPushButton(QStringLiteral("取消"), this)),
      _confirm(new QPushButton(confirmText, this)) {
    setObjectName(QStringLiteral("editorDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 12);
    column->setSpacing(16);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = heading->font();
    font.setPixelSize(currentAppTheme().text.bodyLargeSize + 2);
    heading->setFont(font);
    column->addWidget(heading);
    // Whatever parent the body had before, the dialog owns it from here and deletes it with
    // itself.
    body->setParent(this);
    column->addWidget(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = _cancel;
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    _confirm->setObjectName(QStringLiteral("dialogConfirm"));
    for (QPushButton* button : {cancel, _confirm}) {
        button->setProperty("textButton", true);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    connect(cancel, &QPushButton::clicked, this, &EditorDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &EditorDialog::confirmed);
    column->addLayout(buttons);
}

// Takes the dialog over in both cases: after false the pointer is dangling, so a caller must not
// use it again.
bool EditorDialog::open(EditorDialog* dialog) {
    QWidget* window = overlayHost();
    if (window == nullptr) {
        delete dialog;
        return false;
    }
    new ModalOverlay(window, dialog, true);
    return true;
}

void EditorDialog::dismiss() {
    // Before open() there is no enclosing overlay, and the call does nothing.
    if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) {
        overlay->finish(ModalOverlay::kDismissed);
    }
}

void EditorDialog::setFill(const QColor& fill) {
    _fill = fill;
    update();
}

void EditorDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A default-made QColor is invalid and stands for no fixed fill. The theme is read at each
    // paint, so a theme change shows with the next repaint.
    painter.setBrush(_fill.isValid() ? _fill : editorDialogBackground());
    painter.drawRoundedRect(QRectF(rect()), kEditorDialogRadius, kEditorDialogRadius);
}
