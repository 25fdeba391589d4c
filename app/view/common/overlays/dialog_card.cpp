/*
 * Lays out a title, a body and a row of buttons on a card, shows it in a ModalOverlay and turns
 * the pressed button's index into the overlay's result. openDialogCard connects the buttons to
 * finish(), and showDialogCard builds on it by awaiting the finished signal. Enter and Escape go
 * through the default button's click(), so they end the dialog by the same path as the mouse. The
 * body belongs to the card once it is in the layout, and is deleted when there is no window to
 * show it in.
 */
#include "view/common/overlays/dialog_card.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/plain_label.h"
#include "view/common/theme/named_colors.h"
#include "view/common/theme/surface_colors.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMinimumWidth = 280;
constexpr int kMaximumWidth = 560;
constexpr qreal kDialogCornerRadius = 12;

class DialogCard : public QWidget {
public:
    explicit DialogCard(const DialogContent& content) : _surface(content.surface) {
        setMinimumWidth(kMinimumWidth);
        setMaximumWidth(kMaximumWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 8);
        layout->setSpacing(16);
        // A dialog that is only its body (a view with controls of its own) has no title.
        if (!content.title.isEmpty()) {
            auto* title = plainLabel(content.title, this);
            title->setObjectName(QStringLiteral("dialogTitle"));
            title->setWordWrap(true);
            QFont font = title->font();
            font.setPixelSize(currentAppTheme().text.bodyLargeSize);
            title->setFont(font);
            layout->addWidget(title);
        }
        if (content.body != nullptr) {
            layout->addWidget(content.body);
        }
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (const QString& text : content.buttons) {
            auto* button = new QPushButton(text, this);
            button->setProperty("textButton", true);
            // _buttons.size() is the index of the button being built, since it is appended only
            // below: with dangerButton 1 the second pass matches. The default of -1 matches none.
            if (_buttons.size() == content.dangerButton) {
                button->setStyleSheet(QStringLiteral("color: %1;").arg(NamedColors::red.name()));
            }
            button->setCursor(Qt::PointingHandCursor);
            row->addWidget(button);
            _buttons.append(button);
        }
        layout->addLayout(row);
        // An index out of range leaves no default button, and keyPressEvent then passes Enter and
        // Escape on. The focus proxy sends the overlay's setFocus() on the card to this button.
        if (content.defaultButton >= 0 && content.defaultButton < _buttons.size()) {
            _defaultButton = _buttons[content.defaultButton];
            setFocusProxy(_defaultButton);
        }
    }

    const QList<QPushButton*>& buttons() const { return _buttons; }

protected:
    // A button leaves Enter and Esc to its dialog, whichever button has the keyboard.
    void keyPressEvent(QKeyEvent* event) override {
        static constexpr Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
        // Escape answers with the default button's index here, not with kDismissed, and does so
        // even when the dialog is not dismissible.
        if (_defaultButton != nullptr && event->modifiers() == Qt::NoModifier &&
            std::find(std::begin(kKeys), std::end(kKeys), event->key()) != std::end(kKeys)) {
            _defaultButton->click();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_surface.isValid() ? _surface : raisedSurface(currentAppTheme()));
        painter.drawRoundedRect(QRectF(rect()), kDialogCornerRadius, kDialogCornerRadius);
    }

private:
    QColor _surface;
    QList<QPushButton*> _buttons;
    QPushButton* _defaultButton = nullptr;
};

}  // namespace

ModalOverlay* openDialogCard(DialogContent content) {
    QWidget* host = overlayHost();
    if (host == nullptr) {
        delete content.body;
        return nullptr;
    }
    auto* card = new DialogCard(content);
    auto* overlay = new ModalOverlay(host, card, content.dismissible);
    for (int i = 0; i < card->buttons().size(); ++i) {
        // The overlay is the context object, so the connection goes away with it.
        QObject::connect(card->buttons()[i], &QPushButton::clicked, overlay,
                         [overlay, i] { overlay->finish(i); });
    }
    return overlay;
}

QCoro::Task<int> showDialogCard(DialogContent content) {
    ModalOverlay* overlay = openDialogCard(std::move(content));
    if (overlay == nullptr) {
        co_return ModalOverlay::kDismissed;
    }
    // The overlay also emits finished when it is destroyed with its window, so this wait ends then
    // too, with kDismissed.
    const int result = co_await qCoro(overlay, &ModalOverlay::finished);
    co_return result;
}
