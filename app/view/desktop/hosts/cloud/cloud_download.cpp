/*
 * Lists the cloud backups as cards and offers to clear the locally stored sync password. The list
 * lives in the shared hosts logic: the constructor subscribes to it, draws what it holds and then
 * starts a fetch, and each later change of the list rebuilds the cards through showClouds(). The
 * password reset runs as a separate coroutine that shows an alert, loads the setting, empties its
 * value and starts saving it. Neither operation blocks the dialog, as both run detached.
 */
#include "view/desktop/hosts/cloud/cloud_download.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/hosts/cloud/cloud_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kListHeight = 420;
constexpr int kEmptyListHeight = 160;
constexpr int kAlertPixelSize = 16;

const QStringList kResetNotice = {
    QStringLiteral("1.本功能仅用于本地同步密码输入错误导致无法解密云端同步数据时使用"),
    QStringLiteral("2.仅清除本地的同步密码"),
    QStringLiteral("3.不会影响任何已同步的数据"),
    QString(),
    QStringLiteral("不适用于忘记同步密码的情况！"),
};

DialogContent resetAlert() {
    auto* body = new QLabel(kResetNotice.join(u'\n'));
    body->setObjectName(QStringLiteral("resetNotice"));
    body->setWordWrap(true);
    QFont font = body->font();
    font.setPixelSize(kAlertPixelSize);
    body->setFont(font);
    DialogContent content;
    content.title = QStringLiteral("重要提示");
    content.body = body;
    content.buttons = QStringList(QStringLiteral("我已知晓,确认重置"));
    content.dismissible = false;
    return content;
}

// Clears the stored sync password once the alert is acknowledged; with no stored password
// there is nothing to clear and nothing to say.
QCoro::Task<> resetSyncPassword(std::shared_ptr<ConfigServiceLogic> configs) {
    QCoro::Task<int> alert = showDialogCard(resetAlert());
    const int answer = co_await std::move(alert);
    // Any answer but a dismissal counts as consent, so a second button added to the alert would
    // also lead to the reset unless it is told apart here.
    if (answer == ModalOverlay::kDismissed) {
        co_return;
    }
    QCoro::Task<std::shared_ptr<ConfigItem>> loading = configs->loadConfig(kSyncPasswordSetting);
    const std::shared_ptr<ConfigItem> item = co_await std::move(loading);
    if (!item) {
        co_return;
    }
    // The loaded item is changed in place and handed back, so its other fields are saved as they
    // were loaded.
    item->value = vesk::Value(std::string());
    runDetached(configs->saveConfig(item));
    showToastFlat(QStringLiteral("已重置"), QStringLiteral("本地同步密码已被重置!"),
                  ToastKind::Success);
}

}  // namespace

// The layout's initialiser uses _cards, and members are initialised in the order of their
// declaration, so _cards has to stay declared before _cardList.
CloudDownload::CloudDownload(QWidget* parent)
    : QWidget(parent),
      _hostsLogic(InstanceRegistry::findOrPut<HostsLogic>()),
      _configService(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _resetButton(new QPushButton(QStringLiteral("重置同步密码"), this)),
      _scroll(new QScrollArea(this)),
      _cards(new QWidget),
      _cardList(new QVBoxLayout(_cards)) {
    setObjectName(QStringLiteral("cloudDownload"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* topBar = new QGridLayout;
    auto* title = new QLabel(QStringLiteral("从云端恢复"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The title and the reset button share one grid cell. That centres the title over the full
    // width; side by side, the button would push it to the left.
    topBar->addWidget(title, 0, 0, Qt::AlignCenter);
    _resetButton->setProperty("textButton", true);
    _resetButton->setStyleSheet(QStringLiteral("color: %1;").arg(NamedColors::red.name()));
    _resetButton->setCursor(Qt::PointingHandCursor);
    topBar->addWidget(_resetButton, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(topBar);

    _cardList->setContentsMargins(0, 0, 0, 0);
    _cardList->setSpacing(10);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    // The scroll area takes ownership of _cards here, which was created without a parent.
    _scroll->setWidget(_cards);
    column->addWidget(_scroll);

    connect(_resetButton, &QPushButton::clicked, this,
            [this] { runDetached(resetSyncPassword(_configService)); });
    // Connected before the fetch starts, so its result can't be missed. The direct call to
    // showClouds() below is needed too, because the signal reports only later changes.
    connect(&_hostsLogic->state->clouds, &ObservableSignal::changed, this,
            &CloudDownload::showClouds);
    showClouds();
    runDetached(_hostsLogic->getClouds());
}

void CloudDownload::showClouds() {
    // takeAt() only detaches an item from the layout, so the widget and the item are deleted
    // separately. The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = _cardList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<SynV2>& clouds = _hostsLogic->state->clouds.get();
    // The height is fixed by whether there are backups, not by how many: 160 pixels for the empty
    // text, 420 for one card or fifty, with the rest reached by scrolling.
    _scroll->setFixedHeight(clouds.isEmpty() ? kEmptyListHeight : kListHeight);
    if (clouds.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("云端暂无同步数据"), _cards);
        empty->setObjectName(QStringLiteral("noCloudText"));
        empty->setAlignment(Qt::AlignCenter);
        _cardList->addWidget(empty, 1);
        return;
    }
    for (const SynV2& backup : clouds) {
        _cardList->addWidget(new CloudCard(backup, _cards));
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading over the
    // whole area.
    _cardList->addStretch(1);
}

void openCloudDownload() {
    showNewDialog(new CloudDownload, CloudDownload::kDialogWidth);
}
