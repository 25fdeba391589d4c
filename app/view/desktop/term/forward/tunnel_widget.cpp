/*
 * Shows one tab's port forwards as a list of cards and offers a form that adds another. The
 * constructor builds the list area and the form, connects the signals, then fills both by hand. A
 * change of the stored rules leads to _buildList(), which makes every card anew, while a change of
 * the statuses leads only to _showStatuses(), which rewrites the state labels in place through
 * _stateLabels. _add() checks the fields, hands a new rule to the service and starts it on the
 * tab; the service's change signal, not _add(), brings the card. Storing, starting and deleting
 * run as detached coroutines that report by toast.
 */
#include "view/desktop/term/forward/tunnel_widget.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/host_model.h"
#include "core/term/forward/forward_error.h"
#include "core/term/forward/forward_port.h"
#include "core/term/forward/forward_status.h"
#include "core/term/term_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/common/plain_label.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 500;
constexpr int kTitleSize = 18;
constexpr int kHeadingSize = 16;
constexpr int kTunnelDescriptionSize = 14;
constexpr int kListMinHeight = 100;
constexpr int kListMaxHeight = 280;
constexpr int kCornerRadius = 8;
constexpr int kDeleteIconSize = 20;
// The colour is built in a lambda because the alpha is set by a separate call, which a const
// object would not take afterwards. It serves both the card outline and the text of a stopped
// rule's state.
const QColor kCardBorder = [] {
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.3f);
    return grey;
}();
const QColor kDeleteRed(0xF4, 0x43, 0x36);
const QColor kListeningGreen(0x4C, 0xAF, 0x50);

const QString kComplete = QStringLiteral("请补充完整内容");

// A pixel size of 0 keeps the font's own.
QLabel* textLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// An outlined text field with its label above it.
QWidget* labelledField(const QString& label, const QString& text, const QString& objectName,
                       QLineEdit*& edit, QWidget* parent) {
    // The field is returned for the caller's layout, while the line edit comes back through the
    // edit reference, which is how _buildForm() fills the member pointers. Both belong to Qt's
    // parent chain, so nobody deletes them by hand.
    auto* field = new QWidget(parent);
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label, field);
    // The palette is copied, changed in one role and set back, so the caption keeps its other
    // colours.
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, currentAppTheme().textField.labelColor);
    caption->setPalette(palette);
    edit = new QLineEdit(text, field);
    edit->setObjectName(objectName);
    column->addWidget(caption);
    column->addWidget(edit);
    return field;
}

QString describe(const ForwardModel& rule, int position) {
    if (rule.type == ForwardModel::kLocalForward) {
        return QStringLiteral("%1: 本地的%2:%3 → 转发至远程的%4:%5")
            .arg(position)
            .arg(rule.localIP, rule.localPort, rule.remoteHost, rule.remotePort);
    }
    return QStringLiteral("%1: 远程的%2:%3 → 转发至本地的%4:%5")
        .arg(position)
        .arg(rule.remoteHost, rule.remotePort, rule.localIP, rule.localPort);
}

// The toast waits for the start, so that it never tells of a rule that does not run.
QCoro::Task<> startAndTell(std::shared_ptr<TermModel> tab, std::shared_ptr<ForwardModel> rule) {
    // The prefix stands before both outcomes: a rule named db gives "[db]:该隧道已启动", and a rule
    // without a name gives the bare sentence.
    const QString named =
        rule->name.isEmpty() ? QString() : QStringLiteral("[") + rule->name + QStringLiteral("]:");
    try {
        // The tab and the rule are taken by value, so the coroutine keeps both alive across this
        // wait even if the dialog is closed meanwhile.
        co_await tab->startForward(rule);
    } catch (const ForwardError& error) {
        // Only a ForwardError becomes a toast here; an exception of another type leaves the
        // coroutine. The co_return below keeps the success toast from following the failure.
        showToastFlat(QStringLiteral("隧道启动失败"), named + error.message(), ToastKind::Error);
        co_return;
    }
    showToastFlat(QStringLiteral("提示"), named + QStringLiteral("该隧道已启动"),
                  ToastKind::Success);
}

QCoro::Task<> deleteAndTell(std::shared_ptr<ForwardServiceLogic> service,
                            std::shared_ptr<ForwardModel> rule) {
    // The rule is held by value, so its name can still be read for the toast after the service has
    // deleted it. The toast comes only once the deletion has finished, and it tells the user that
    // the forward goes on until the terminal closes.
    co_await service->deleteForward(rule->uuid);
    showToastFlat(QStringLiteral("提示"), rule->name + QStringLiteral("将在该终端关闭后停止"),
                  ToastKind::Warning);
}

}  // namespace

TunnelWidget::TunnelWidget(std::shared_ptr<TermModel> tab, QWidget* parent)
    : QWidget(parent),
      tab(std::move(tab)),
      _forwardService(InstanceRegistry::findOrPut<ForwardServiceLogic>()) {
    setObjectName(QStringLiteral("tunnelWidget"));
    const AppTheme theme = currentAppTheme();
    // Set on the whole widget, the sheet reaches every line edit below it, so the form's fields
    // need no style of their own. %1 is the resting outline and %2 the one of the focused field.
    setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: 1px solid %1; } "
                       "QLineEdit:focus { border: 1px solid %2; }")
            .arg(cssRgbaText(theme.textField.labelColor), cssRgbaText(theme.scheme.primary)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* title = textLabel(QStringLiteral("端口转发"), kTitleSize, false, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(textLabel(QStringLiteral("已转发端口"), kHeadingSize, true, this));

    _listArea = new QScrollArea(this);
    _listArea->setObjectName(QStringLiteral("tunnelList"));
    // The content follows the area's width, and with the horizontal bar switched off a long
    // description wraps instead of scrolling sideways.
    _listArea->setWidgetResizable(true);
    _listArea->setFrameShape(QFrame::NoFrame);
    _listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frosted panel shows through the list.
    _listArea->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    auto* listContent = new QWidget(_listArea);
    // This layout lives as long as the dialog: _buildList() empties and refills it and never
    // replaces it.
    _listColumn = new QVBoxLayout(listContent);
    _listColumn->setContentsMargins(0, 0, 0, 0);
    _listColumn->setSpacing(8);
    _listArea->setWidget(listContent);
    column->addWidget(_listArea);

    column->addWidget(textLabel(QStringLiteral("添加端口转发"), kHeadingSize, true, this));
    // The form has to be built before the connections below, since it is what sets _tipLabel, the
    // line edits and the buttons they use.
    column->addWidget(_buildForm());

    column->addWidget(textLabel(QStringLiteral("tips:"), kHeadingSize, true, this));
    QColor hintColor = theme.scheme.onSurface;
    hintColor.setAlphaF(0.8f);
    for (const QString& hint :
         {QStringLiteral("1.可使用netstat -tuln命令查看端口监听情况"),
          QStringLiteral("2.如远程无法监听0.0.0.0请检查/etc/ssh/sshd_config配置，打开[GatewayPorts "
                         "yes]以及[AllowTcpForwarding yes]")}) {
        auto* line = new QLabel(hint, this);
        line->setWordWrap(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, hintColor);
        line->setPalette(palette);
        column->addWidget(line);
    }

    // Any change of the stored rules rebuilds the list, also one made outside this dialog or for
    // another host; _buildList() filters by host itself.
    connect(&_forwardService->state().forwards, &ObservableSignal::changed, this,
            &TunnelWidget::_buildList);
    // The member is named through this, because the parameter tab hides it and was moved from in
    // the initializer list.
    connect(&this->tab->forwardStatuses(), &ObservableSignal::changed, this,
            &TunnelWidget::_showStatuses);
    connect(&_tip, &ObservableSignal::changed, this, [this] { _tipLabel->setText(_tip.get()); });
    for (QLineEdit* field : {_localAddress, _localPort, _targetAddress, _targetPort}) {
        connect(field, &QLineEdit::textChanged, this, &TunnelWidget::_updateTips);
    }
    // The signals tell only of later changes, so the first list and the first tip are made by
    // hand. The tip comes after its connection above, which is what carries the text to the label.
    _buildList();
    _updateTips();
}

TunnelWidget::~TunnelWidget() = default;

QWidget* TunnelWidget::_buildForm() {
    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(labelledField(QStringLiteral("本地地址"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("tunnelLocalAddress"), _localAddress, form),
                      1);
    fields->addWidget(labelledField(QStringLiteral("端口"), QStringLiteral("3307"),
                                    QStringLiteral("tunnelLocalPort"), _localPort, form),
                      1);
    // Aligned to the bottom and without stretch, the arrow stands level with the line edits rather
    // than with their captions, and the four fields share the width equally.
    fields->addWidget(new QLabel(QStringLiteral("→"), form), 0, Qt::AlignBottom);
    fields->addWidget(labelledField(QStringLiteral("目标地址"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("tunnelTargetAddress"), _targetAddress, form),
                      1);
    fields->addWidget(labelledField(QStringLiteral("端口"), QStringLiteral("3306"),
                                    QStringLiteral("tunnelTargetPort"), _targetPort, form),
                      1);
    column->addLayout(fields);
    column->addWidget(labelledField(QStringLiteral("备注"), QString(),
                                    QStringLiteral("tunnelRemark"), _remark, form));

    _tipLabel = plainLabel(QString(), form);
    _tipLabel->setObjectName(QStringLiteral("tunnelTip"));
    _tipLabel->setWordWrap(true);
    column->addWidget(_tipLabel);

    auto* actions = new QHBoxLayout;
    auto* toggle = new QButtonGroup(form);
    const QColor primary = currentAppTheme().scheme.primary;
    const QString toggleStyle =
        QStringLiteral(
            "QPushButton { background: transparent; color: %1; border: 1px solid %1; "
            "border-radius: 0; padding: 6px 16px; } "
            "QPushButton:checked { background: %1; color: %2; }")
            .arg(cssRgbaText(primary), cssRgbaText(currentAppTheme().scheme.onPrimary));
    _localButton = new QPushButton(QStringLiteral("本地"), form);
    _localButton->setObjectName(QStringLiteral("tunnelLocal"));
    _remoteButton = new QPushButton(QStringLiteral("远程"), form);
    _remoteButton->setObjectName(QStringLiteral("tunnelRemote"));
    for (QPushButton* button : {_localButton, _remoteButton}) {
        button->setCheckable(true);
        button->setStyleSheet(toggleStyle);
        button->setCursor(Qt::PointingHandCursor);
        toggle->addButton(button);
    }
    toggle->setExclusive(true);
    // This matches the initial _kind of 0. setChecked() emits no clicked signal, so _setKind()
    // does not run here, while other members are still being set up.
    _localButton->setChecked(true);
    connect(_localButton, &QPushButton::clicked, this, [this] { _setKind(0); });
    connect(_remoteButton, &QPushButton::clicked, this, [this] { _setKind(1); });
    auto* add = new QPushButton(QStringLiteral("转发端口"), form);
    add->setObjectName(QStringLiteral("tunnelAdd"));
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, &TunnelWidget::_add);
    // Without spacing the two kind buttons touch and look like one switch; the stretch after them
    // pushes the add button to the right edge.
    actions->setSpacing(0);
    actions->addWidget(_localButton);
    actions->addWidget(_remoteButton);
    actions->addStretch();
    actions->addWidget(add);
    column->addLayout(actions);
    return form;
}

// Deletes all cards and makes them anew from the service's rules for this tab's host. The label
// map is emptied first, because its pointers belong to the cards about to go and _showStatuses()
// would otherwise write to deleted labels.
void TunnelWidget::_buildList() {
    _stateLabels.clear();
    // takeAt() gives null once the layout is empty. It hands over only the item, so the widget is
    // deleted separately; a stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = _listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<std::shared_ptr<ForwardModel>> rules =
        _forwardService->getForwardsByHostUUID(tab->host->id);
    if (rules.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("暂无转发配置"), _listArea->widget());
        empty->setObjectName(QStringLiteral("tunnelEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: %2px; "
                                            "padding: 12px 24px; }")
                                 .arg(cssRgbaText(QColor(0x9E, 0x9E, 0x9E)))
                                 .arg(kCornerRadius));
        // A stretch on both sides keeps the notice in the middle of the area, which takes its
        // smallest height.
        _listColumn->addStretch();
        _listColumn->addWidget(empty, 0, Qt::AlignCenter);
        _listColumn->addStretch();
        _listArea->setFixedHeight(kListMinHeight);
        return;
    }
    int position = 0;
    for (const auto& rule : rules) {
        // Positions count from 1 in the service's order and are not stored: after a deletion the
        // later rules move up by one.
        QWidget* card = _card(*rule, ++position);
        _listColumn->addWidget(card);
        // Shown now, not at the layout's next turn: a hidden card has no height to measure.
        card->show();
    }
    // The state lines get their words before the height is measured below, so that the measure
    // counts them.
    _showStatuses();
    // The stretch takes the spare room when the cards are lower than the area, so they stay at the
    // top at their own height.
    _listColumn->addStretch();
    // The area is as high as its cards within 100 to 280: a wanted height of 60 gives 100, 200
    // stays 200, and 400 gives 280 with the rest reached by scrolling.
    const int wanted = _listArea->widget()->sizeHint().height();
    _listArea->setFixedHeight(std::clamp(wanted, kListMinHeight, kListMaxHeight));
}

// Builds the card and also enters its state label in _stateLabels under the rule's uuid. The label
// starts empty, so _showStatuses() must run after the cards are made.
QWidget* TunnelWidget::_card(const ForwardModel& rule, int position) {
    auto* card = new QFrame(_listArea->widget());
    card->setObjectName(QStringLiteral("tunnelCard:") + rule.uuid);
    // Selected by a property: the object name holds ":", which a selector reads as a state.
    card->setProperty("tunnelCard", true);
    card->setStyleSheet(
        QStringLiteral("QFrame[tunnelCard=\"true\"] { border: 1px solid %1; border-radius: %2px; }")
            .arg(cssRgbaText(kCardBorder))
            .arg(kCornerRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(
        textLabel(rule.name.isEmpty() ? QStringLiteral("暂无备注") : rule.name, 0, true, card));
    auto* description = textLabel(describe(rule, position), kTunnelDescriptionSize, false, card);
    description->setWordWrap(true);
    texts->addWidget(description);
    auto* state = textLabel(QString(), kTunnelDescriptionSize, false, card);
    state->setObjectName(QStringLiteral("tunnelState:") + rule.uuid);
    state->setWordWrap(true);
    _stateLabels.insert(rule.uuid, state);
    texts->addWidget(state);
    row->addLayout(texts, 1);
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("tunnelDelete:") + rule.uuid);
    remove->setIcon(coloredIcon(AppIcon::Delete, kDeleteRed, kDeleteIconSize));
    remove->setIconSize(QSize(kDeleteIconSize, kDeleteIconSize));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    // The parameter is a plain reference that the click handler may outlive, so a shared pointer
    // is fetched for the handler to keep. It is null when the service has no rule of that uuid,
    // and the click then does nothing.
    const std::shared_ptr<ForwardModel> deleted = _forwardService->getForwardById(rule.uuid);
    connect(remove, &QToolButton::clicked, this, [service = _forwardService, deleted] {
        if (deleted) {
            runDetached(deleteAndTell(service, deleted));
        }
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return card;
}

// Looks up each label's status by the rule's uuid and sets both words and colour. The text is
// green when listening and red when not listening; every other kind gets the translucent grey.
void TunnelWidget::_showStatuses() {
    for (auto it = _stateLabels.cbegin(); it != _stateLabels.cend(); ++it) {
        const ForwardStatus status = tab->forwardStatuses().of(it.key());
        QLabel* state = it.value();
        state->setText(forwardStatusText(status));
        QPalette palette = state->palette();
        palette.setColor(QPalette::WindowText,
                         status.kind == ForwardStatus::Kind::Listening      ? kListeningGreen
                         : status.kind == ForwardStatus::Kind::NotListening ? kDeleteRed
                                                                            : kCardBorder);
        state->setPalette(palette);
    }
}

// Names the listening port first. With 3307 as local and 3306 as target port, kind 0 tells of
// local port 3307 going to the server's 3306, and kind 1 of the server's port 3306 going to local
// 3307.
void TunnelWidget::_updateTips() {
    // The fields as typed, blanks included.
    if (_kind == 0) {
        _tip.set(QStringLiteral("将本地端口: ") + _localPort->text() +
                 QStringLiteral(" 上的连接转发至服务器的: ") + _targetPort->text() +
                 QStringLiteral(" 端口"));
    } else {
        _tip.set(QStringLiteral("将服务器端口: ") + _targetPort->text() +
                 QStringLiteral(" 上的连接转发至本地的: ") + _localPort->text() +
                 QStringLiteral(" 端口"));
    }
}

// A click has already switched the exclusive group by the time this runs, so the setChecked()
// calls confirm the state. They emit no clicked signal and so cannot lead back here. The tip is
// set last because it reads _kind.
void TunnelWidget::_setKind(int kind) {
    _selection = {kind == 0, kind == 1};
    _kind = kind;
    _localButton->setChecked(_selection.first);
    _remoteButton->setChecked(_selection.second);
    _updateTips();
}

void TunnelWidget::_add() {
    // Spaces around addresses and ports are cut off before the checks, so a field of blanks counts
    // as empty. The remark is neither trimmed nor required.
    const QString localIP = _localAddress->text().trimmed();
    const QString localPort = _localPort->text().trimmed();
    const QString remoteHost = _targetAddress->text().trimmed();
    const QString remotePort = _targetPort->text().trimmed();
    if (localIP.isEmpty() || localPort.isEmpty() || remoteHost.isEmpty() || remotePort.isEmpty()) {
        showToastFlat(kComplete, kComplete, ToastKind::Warning);
        return;
    }
    // Each port is paired with its field's name so that the toast can say which one is wrong. The
    // local port is checked first, and the first failure ends the method with nothing stored.
    for (const auto& [text, field] : {std::pair{localPort, QStringLiteral("本地端口")},
                                      std::pair{remotePort, QStringLiteral("目标端口")}}) {
        if (!forwardPort(text)) {
            showToastFlat(QStringLiteral("端口无效"),
                          field + QStringLiteral("须为 1 到 65535 之间的整数"), ToastKind::Warning);
            return;
        }
    }
    // The kind is stored as text, "0" or "1", and describe() compares that text with
    // ForwardModel::kLocalForward, so the button numbers and the model's constants must agree. The
    // ports stay text as well.
    auto rule = std::make_shared<ForwardModel>(
        QUuid::createUuid().toString(QUuid::WithoutBraces), _remark->text(), tab->host->id,
        QString::number(_kind), localIP, localPort, remoteHost, remotePort);
    runDetached(_forwardService->addForward(rule));
    // Both tasks share one rule object. The start is a task of its own and does not await the
    // saving begun above.
    runDetached(startAndTell(tab, rule));
}

QString forwardStatusText(const ForwardStatus& status) {
    switch (status.kind) {
        case ForwardStatus::Kind::Listening:
            return QStringLiteral("监听中");
        case ForwardStatus::Kind::NotListening:
            return QStringLiteral("未监听：") + status.reason;
        case ForwardStatus::Kind::Stopped:
            break;
    }
    // Reached by Stopped, and by any value the switch does not name, so every path returns a text.
    return QStringLiteral("已停止");
}

void showTunnelDialog(std::shared_ptr<TermModel> tab) {
    // The widget is made without a parent and handed to the dialog. It keeps its share of the tab,
    // so the tab object lives at least as long as the widget.
    showNewDialog(new TunnelWidget(std::move(tab)), kDialogWidth);
}
