/*
 * Turns one stored command into the text that goes to the terminals. The constructor reads
 * usingCommand once, so that value has to be set before the widget is made; without it the form
 * comes up empty. Data then flows one way, from the inputs through _rebuildCode into the editor,
 * and both send buttons read nothing but the editor.
 */
#include "view/desktop/command/use_command.h"

#include "core/commands/command_logic.h"
#include "core/commands/command_send.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/model/records/command_model.h"
#include "core/term/send_to_all.h"
#include "core/term/term_logic.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/theme/surface_colors.h"
#include "view/desktop/command/command_code_editor.h"
#include "view/desktop/hosts/editor/record_rows.h"

#include <Qsci/qsciscintilla.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

UseCommand::UseCommand(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<CommandLogic>()),
      _termLogic(InstanceRegistry::findOrPut<TermLogic>()),
      _command(_logic->state->usingCommand.get()),
      _codeController(createCommandCodeEditor(true, this)),
      _paramsLabel(new QLabel(QStringLiteral("命令参数: "), this)),
      _sendCurrent(new QPushButton(QStringLiteral("发送到当前窗口"), this)),
      _sendAll(new QPushButton(QStringLiteral("发送到全部窗口"), this)) {
    setObjectName(QStringLiteral("useCommand"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("命令发送窗口"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(currentAppTheme().text.bodyLargeSize + 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    _codeController->setObjectName(QStringLiteral("useCommandCode"));
    column->addWidget(_codeController, 2);

    // No command and a command without codeParams both end as an empty list: the label is hidden
    // and no input is made.
    const CommandModel::CodeParams params =
        _command ? _command->codeParams.value_or(CommandModel::CodeParams())
                 : CommandModel::CodeParams();
    _paramsLabel->setVisible(!params.isEmpty());
    column->addWidget(_paramsLabel);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inputsBox = new QWidget;
    auto* inputs = new QVBoxLayout(inputsBox);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(8);
    // Inputs are appended in the order of codeParams, and _rebuildCode collects their texts in
    // that same order, so value i belongs to parameter i.
    for (const OrderedJson& param : params) {
        auto* input = new QLineEdit(inputsBox);
        input->setObjectName(QStringLiteral("commandParamInput"));
        input->setPlaceholderText(CommandModel::paramNameOf(param));
        connect(input, &QLineEdit::textChanged, this, &UseCommand::_rebuildCode);
        inputs->addWidget(input);
        _inputs.append(input);
    }
    inputs->addStretch(1);
    scroll->setWidget(inputsBox);
    showThrough(scroll);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {_sendCurrent, _sendAll}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    _sendCurrent->setObjectName(QStringLiteral("sendCurrentButton"));
    _sendAll->setObjectName(QStringLiteral("sendAllButton"));
    column->addLayout(buttons);

    // The dialog closes only if sendToCurrentTab returns true; otherwise it stays open with the
    // text still in the editor.
    connect(_sendCurrent, &QPushButton::clicked, this, [this] {
        if (sendToCurrentTab(*_termLogic->state, _codeController->text())) {
            _close();
        }
    });
    // No result is looked at here, so this button closes the dialog in any case.
    connect(_sendAll, &QPushButton::clicked, this, [this] {
        sendToEveryTab(*_termLogic->state, _codeController->text());
        _close();
    });

    // The stored code goes in unchanged, not through fillCommandParams, and stays so until an
    // input changes.
    _codeController->setText(_command ? _command->code : QString());
}

// Starts from _command->code each time and not from the editor's text, because a placeholder
// already replaced there could not be found again for the next keystroke. The price is that
// setText replaces whatever else the editor held.
void UseCommand::_rebuildCode() {
    if (!_command) {
        return;
    }
    QStringList values;
    for (const QLineEdit* input : _inputs) {
        values.append(input->text());
    }
    _codeController->setText(fillCommandParams(
        _command->code, _command->codeParams.value_or(CommandModel::CodeParams()), values));
}

// Outside a ModalOverlay there is nothing to finish, and the call does nothing.
void UseCommand::_close() {
    if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) {
        overlay->finish(ModalOverlay::kDismissed);
    }
}

void UseCommand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(raisedSurface(currentAppTheme()));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}
