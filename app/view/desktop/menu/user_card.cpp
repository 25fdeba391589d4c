/*
 * Shows who is signed in and reports a left press; the owner decides what the press leads to. The
 * name is the card's only state: setUserName() derives both text lines from it, and the
 * constructor calls it with nothing to start as a guest. The free function at the end opens the
 * user dialog independently of any card.
 */
#include "view/desktop/menu/user_card.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/plain_label.h"
#include "view/desktop/user/user_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarSize = 40;

// Reads the theme at each paint and stores no colours. It does not handle mouse presses, so a
// press on the avatar travels on to the card.
class Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent) : QWidget(parent) { setFixedSize(kAvatarSize, kAvatarSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = currentAppTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme.primary);
        painter.drawEllipse(rect());
        painter.setPen(theme.scheme.onPrimary);
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("SSH"));
    }
};

}  // namespace

UserCard::UserCard(QWidget* parent)
    : QWidget(parent), _title(plainLabel(QString(), this)), _subtitle(new QLabel(this)) {
    setObjectName(QStringLiteral("userCard"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(10);
    row->addWidget(new Avatar(this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    setUserName(std::nullopt);
}

void UserCard::setUserName(std::optional<QString> name) {
    _name = std::move(name);
    // The test is for presence, not for text: an empty name leaves the title blank but still
    // counts as signed in. The hidden second line takes no room in the layout.
    _title->setText(_name ? *_name : QStringLiteral("访客用户"));
    _subtitle->setText(_name ? QString() : QStringLiteral("目前为注销状态"));
    _subtitle->setVisible(!_name);
}

QString UserCard::title() const {
    return _title->text();
}

QString UserCard::subtitle() const {
    // Asks whether the line would show if the card did, so the answer is also right while the card
    // or its window is hidden.
    return _subtitle->isVisibleTo(this) ? _subtitle->text() : QString();
}

void UserCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit tapped();
    }
}

void showUserInfoDialog() {
    QWidget* host = overlayHost();
    // Tested before the view is created, so no parentless widget is left behind when there is no
    // host.
    if (host == nullptr) {
        return;
    }
    // The panel draws its own rounded surface: it is the whole dialog.
    auto* info = new UserInfo;
    auto* overlay = new ModalOverlay(host, info, true);
    overlay->closeWith(info);
}
