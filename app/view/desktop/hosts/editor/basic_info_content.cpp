/*
 * Builds the form for a host's basic data on top of the state held by the shared AddLogic. Widgets
 * are filled from that state and write each edit back to it, so the whole form can be thrown away
 * and rebuilt without losing input. A rebuild follows when the login kind, the chosen group or
 * certificate, or one of the two lists changes. Saving runs as a detached coroutine that closes
 * the enclosing dialog only if the host was stored.
 */
#include "view/desktop/hosts/editor/basic_info_content.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/hosts/add_logic.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "view/common/form/password_field.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

constexpr int kRemarkLines = 3;

// A choice chip: outlined, and filled in the primary colour while selected.
QString chipStyle() {
    const AppTheme theme = currentAppTheme();
    return QStringLiteral(
               "QPushButton { background: transparent; color: %1; border: 1px solid %2;"
               " border-radius: 8px; padding: 5px 14px; }"
               "QPushButton:checked { background: %3; color: %4; border-color: %3; }")
        .arg(theme.text.bodyColor.name(), theme.textField.hintColor.name(),
             theme.primaryColor.name(), theme.scheme.onPrimary.name());
}

// The arguments are taken by value so that they live in the coroutine while the save is running.
// The shared pointer keeps the logic alive, and the QPointer turns null if the form is destroyed
// in the meantime.
QCoro::Task<> saveAndClose(std::shared_ptr<AddLogic> logic, QPointer<QWidget> content,
                           bool connect) {
    const bool stored = co_await logic->saveHost(connect);
    // After a failed save the dialog stays open with the input still in it; after the form is gone
    // there is no dialog left to look up.
    if (!stored || content.isNull()) {
        co_return;
    }
    if (ModalOverlay* overlay = ModalOverlay::enclosing(content)) {
        overlay->finish(ModalOverlay::kDismissed);
    }
}

}  // namespace

BasicInfoContent::BasicInfoContent(QWidget* parent)
    : QWidget(parent), _logic(InstanceRegistry::find<AddLogic>()), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("basicInfoContent"));
    _column->setContentsMargins(0, 0, 0, 0);
    // Runs before the signals are connected, so filling the state doesn't schedule a rebuild, and
    // before buildForm(), which reads that state.
    _logic->fillFromHost();

    AddState& form = *_logic->state;
    // Only values that decide which widgets or choices exist are listed. The text fields are left
    // out on purpose: a rebuild on each keystroke would destroy the field being typed in.
    for (ObservableSignal* source : std::initializer_list<ObservableSignal*>{
             &form.connectionType, &form.groupId, &form.certificateId,
             &_logic->groupServiceLogic->state().groups,
             &_logic->certificateServiceLogic->state().certificates}) {
        connect(source, &ObservableSignal::changed, this, &BasicInfoContent::scheduleBuild);
    }
    buildForm();
}

void BasicInfoContent::saveHost(bool connect) {
    runDetached(saveAndClose(_logic, this, connect));
}

// Deferred to the event loop: the change may come from a widget of the form being replaced.
void BasicInfoContent::scheduleBuild() {
    // Several changes in one pass of the event loop lead to a single rebuild: if the group and the
    // login kind both change, the second call returns here.
    if (_buildPending) {
        return;
    }
    _buildPending = true;
    // With this object as the timer's context, the call is dropped if the form is destroyed first.
    // The flag is cleared before building, so a change made during the build can schedule another.
    QTimer::singleShot(0, this, [this] {
        _buildPending = false;
        buildForm();
    });
}

void BasicInfoContent::buildForm() {
    // Destroys the old fields along with the connections they send from; on the first call _form
    // is null and nothing happens.
    delete _form;
    _form = new QWidget(this);
    _column->addWidget(_form);
    // The handlers below keep this reference, so the state object must not be replaced while the
    // form exists.
    AddState& form = *_logic->state;
    auto* column = new QVBoxLayout(_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(formHeading(QStringLiteral("基本信息"), _form));

    QComboBox* group = dropDown(QStringLiteral("groupField"), QStringLiteral("请选择分组"));
    // The default group is put in front by hand, then the groups from the service follow. Each
    // entry carries its id as item data, so the choice doesn't depend on its position in the list.
    group->addItem(QStringLiteral("默认分组"), kDefaultGroupId);
    for (const auto& each : _logic->groupServiceLogic->state().groups.get()) {
        group->addItem(each->name, each->id);
    }
    selectValue(group, form.groupId.get());
    // activated fires only when the user picks an entry, so the selectValue() call above doesn't
    // write back to the state.
    connect(group, &QComboBox::activated, this,
            [this, group](int index) { _logic->pickGroup(group->itemData(index).toString()); });
    column->addWidget(labelled(QStringLiteral("分组"), group, _form));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(textField(QStringLiteral("nameField"), QStringLiteral("名称"),
                                 QStringLiteral("我的服务器"), form.nameController, _form),
                       3);
    QWidget* order = textField(QStringLiteral("orderField"), QStringLiteral("排序"),
                               QStringLiteral("0"), form.orderController, _form);
    // textField() returns a widget with the line edit inside it, so the edit has to be fetched
    // before a validator can be set.
    auto* orderEdit = order->findChild<QLineEdit*>();
    // Accepts digits and also the empty text, so the field can be cleared; a typed or pasted
    // letter or minus sign is refused.
    orderEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), orderEdit));
    orderEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    nameRow->addWidget(order, 1);
    column->addLayout(nameRow);
    // The editor opens for typing: the keyboard lands in the first field a user fills.
    setFocusProxy(_form->findChild<QLineEdit*>(QStringLiteral("nameField")));

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(
        textField(QStringLiteral("addressField"), QStringLiteral("地址"),
                  QStringLiteral("请输入主机地址"), form.addressController, _form),
        3);
    addressRow->addWidget(textField(QStringLiteral("portField"), QStringLiteral("端口"),
                                    QStringLiteral("22"), form.portController, _form),
                          1);
    column->addLayout(addressRow);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("验证方式: "), _form));
    const std::pair<LoginKind, QString> kinds[] = {
        {LoginKind::Password, QStringLiteral("密码")},
        {LoginKind::PrivateKey, QStringLiteral("证书")},
        {LoginKind::KeyboardInteractive, QStringLiteral("KeyBoard")},
    };
    for (const auto& [kind, text] : kinds) {
        auto* chip = new QPushButton(text, _form);
        chip->setObjectName(QStringLiteral("kindChip%1").arg(static_cast<int>(kind)));
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle());
        chip->setChecked(form.connectionType.get() == kind);
        chip->setCursor(Qt::PointingHandCursor);
        // A click on the chip that is already selected would uncheck it, so it is checked again
        // here. The chip selected before is unmarked by the rebuild that the new login kind
        // schedules.
        connect(chip, &QPushButton::clicked, this, [chip, kind, &form] {
            chip->setChecked(true);
            form.connectionType.set(kind);
        });
        kindRow->addWidget(chip);
    }
    kindRow->addStretch(1);
    column->addLayout(kindRow);

    column->addWidget(textField(QStringLiteral("usernameField"), QStringLiteral("登录用户"),
                                QStringLiteral("root"), form.usernameController, _form));

    // Keyboard-interactive login gets neither a password nor a certificate field. What was entered
    // for another kind stays in the state and shows again when the user switches back.
    if (form.connectionType.get() == LoginKind::Password) {
        auto* password =
            new PasswordField(QStringLiteral("登录密码"), QStringLiteral("请输入密码"), _form);
        password->edit()->setObjectName(QStringLiteral("passwordField"));
        bindText(password->edit(), form.passwordController);
        column->addWidget(password);
    } else if (form.connectionType.get() == LoginKind::PrivateKey) {
        QComboBox* key = dropDown(QStringLiteral("certificateField"), QStringLiteral("请选择证书"));
        for (const auto& each : _logic->certificateServiceLogic->state().certificates.get()) {
            key->addItem(each->name, each->id);
        }
        selectValue(key, form.certificateId.get());
        connect(key, &QComboBox::activated, this, [key, &form](int index) {
            form.certificateId.set(key->itemData(index).toString());
        });
        column->addWidget(labelled(QStringLiteral("证书"), key, _form));
    }

    auto* remark = new QPlainTextEdit;
    remark->setObjectName(QStringLiteral("remarkField"));
    remark->setPlaceholderText(QStringLiteral("请输入备注"));
    // The text is set before textChanged is connected, so filling the field doesn't write to the
    // state.
    remark->setPlainText(form.remarkController.get());
    // Room for three lines plus 16 pixels for the frame and margins: a line spacing of 15 gives
    // 61.
    remark->setFixedHeight(remark->fontMetrics().lineSpacing() * kRemarkLines + 16);
    connect(remark, &QPlainTextEdit::textChanged, this,
            [remark, &form] { form.remarkController.set(remark->toPlainText()); });
    column->addWidget(labelled(QStringLiteral("主机备注"), remark, _form));

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("保存"), _form);
    save->setObjectName(QStringLiteral("saveButton"));
    auto* saveConnect = new QPushButton(QStringLiteral("保存并连接"), _form);
    saveConnect->setObjectName(QStringLiteral("saveConnectButton"));
    for (QPushButton* button : {save, saveConnect}) {
        // Both buttons are off while a save is running, which keeps a second click from starting
        // another. A rebuild during a save reads the current value here, so the new buttons start
        // disabled.
        button->setEnabled(!_logic->saving.get());
        // The button is the connection's context, so the handler goes away with it on a rebuild
        // and can't reach a deleted button.
        connect(&_logic->saving, &ObservableSignal::changed, button,
                [button, this] { button->setEnabled(!_logic->saving.get()); });
        buttons->addWidget(button);
    }
    connect(save, &QPushButton::clicked, this, [this] { saveHost(false); });
    connect(saveConnect, &QPushButton::clicked, this, [this] { saveHost(true); });
    column->addLayout(buttons);
    column->addStretch(1);
}
