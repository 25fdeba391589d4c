/*
 * Builds the form that adds a command or edits an existing one, and stores the result. The
 * constructor takes the command to edit from the shared view state once, so that state must be set
 * before the form is created. A change of the code text goes through extractSpecialParams, which
 * replaces the parameter list and redraws the chips, and saving writes that same list next to the
 * text. _save is a coroutine that may outlast the form: it stores, reloads the group open in the
 * panel, then closes the surrounding overlay if the form still exists.
 */
#include "view/desktop/command/command_info.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/commands/command_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/date_util.h"
#include "core/logic/command/command_service_logic.h"
#include "core/model/fields/record_id.h"
#include "core/model/records/command_model.h"
#include "view/common/flow_layout.h"
#include "view/common/form/busy_button.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/plain_label.h"
#include "view/desktop/command/checked_field.h"
#include "view/desktop/command/command_code_editor.h"
#include "view/desktop/hosts/editor/form_fields.h"
#include "view/desktop/hosts/editor/record_rows.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kChipsHeight = 200;
constexpr int kCodeMinimumLines = 5;
constexpr int kCodeMaximumLines = 9;

// The label parses its text as markup, so plain text has to be escaped before it gets here, as
// colored() does.
QLabel* helpRow(const QString& html, QWidget* parent) {
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Both values go in with one arg() call, so a "%1" inside the text is not taken for a placeholder.
// Only the text is escaped; the color is inserted as it is.
QString colored(const QString& text, const char* color) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QLatin1String(color), text.toHtmlEscaped());
}

}  // namespace

CommandInfo::CommandInfo(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<CommandLogic>()),
      _commandServiceLogic(InstanceRegistry::findOrPut<CommandServiceLogic>()),
      _editing(_logic->state->editingCommand.get()),
      _name(new CheckedField(QStringLiteral("commandNameField"), QStringLiteral("命令名称"),
                             QStringLiteral("请输入命令名称"), this)),
      _groupBox(dropDown(QStringLiteral("commandGroupBox"), QStringLiteral("请选择分组"))),
      _codeController(createCommandCodeEditor(false, this)),
      _chipsArea(new QWidget(this)),
      _chips(new QWidget),
      _chipRow(new FlowLayout(_chips, 8, 8)),
      _saveButton(new QPushButton(QStringLiteral("保存"), this)) {
    setObjectName(QStringLiteral("commandInfo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(formHeading(QStringLiteral("基本信息"), this));
    column->addWidget(_name);

    // The default group is not among the stored groups, so its entry is added by hand. An entry
    // shows the name and carries the id as its data, which is what gets saved.
    _groupBox->addItem(QStringLiteral("默认分组"), kRootCommandGroupId);
    for (const auto& group : _commandServiceLogic->state().commandGroups.get()) {
        _groupBox->addItem(group->name, group->id);
    }
    column->addWidget(labelled(QStringLiteral("所属分组"), _groupBox, this));
    // activated comes only from a choice by the user, so the preselection further down does not
    // pass through here; _groupId has to be set separately there.
    connect(_groupBox, &QComboBox::activated, this,
            [this](int index) { _groupId = _groupBox->itemData(index).toString(); });

    _codeController->setObjectName(QStringLiteral("commandCode"));
    const int lineHeight = _codeController->textHeight(0);
    _codeController->setMinimumHeight(lineHeight * kCodeMinimumLines + 8);
    _codeController->setMaximumHeight(lineHeight * kCodeMaximumLines + 8);
    column->addWidget(_codeController, 1);

    column->addWidget(helpRow(
        QStringLiteral("命令参数可使用: ") + colored(QStringLiteral("{[$我是参数]}"), "green"),
        this));
    column->addWidget(helpRow(QStringLiteral("例如: ") + colored(QStringLiteral("mkdir "), "blue") +
                                  colored(QStringLiteral("{[$文件夹名称]}"), "green"),
                              this));

    auto* chipsColumn = new QVBoxLayout(_chipsArea);
    chipsColumn->setContentsMargins(0, 0, 0, 0);
    chipsColumn->setSpacing(6);
    chipsColumn->addWidget(new QLabel(QStringLiteral("命令参数: "), _chipsArea));
    auto* scroll = new QScrollArea(_chipsArea);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(kChipsHeight);
    scroll->setWidget(_chips);
    showThrough(scroll);
    chipsColumn->addWidget(scroll);
    column->addWidget(_chipsArea);

    _saveButton->setObjectName(QStringLiteral("commandSaveButton"));
    _saveButton->setCursor(Qt::PointingHandCursor);
    column->addWidget(_saveButton, 0, Qt::AlignLeft);
    column->addStretch(0);
    connect(_saveButton, &QPushButton::clicked, this, [this] { runDetached(_save()); });

    // A new command keeps the template and the default group. An edited one brings its own values,
    // and one without a group id counts as being in the default group.
    QString code = kTemplate;
    if (_editing) {
        _name->edit()->setText(_editing->name);
        code = _editing->code;
        _groupId = _editing->groupId.value_or(kRootCommandGroupId);
    }
    selectValue(_groupBox, _groupId);
    connect(_codeController, &QsciScintilla::textChanged, this,
            [this] { extractSpecialParams(_codeController->text()); });
    _codeController->setText(code);
    // Setting the text reports a change only if the editor's content really changes. The direct
    // call makes sure the chips area is filled, or hidden, for the first text in either case.
    extractSpecialParams(code);
    printLine(QStringLiteral("state.addSelectedTab ") +
              QString::number(_logic->state->addSelectedTab.get()));
}

// _save stores _params without parsing again, so the list must be refreshed here whenever the code
// changes.
void CommandInfo::extractSpecialParams(const QString& text) {
    _params = CommandModel::parseCodeParams(text);
    _showChips();
}

void CommandInfo::_showChips() {
    // A layout item does not own its widget, so the chip and the item are deleted one by one.
    while (QLayoutItem* item = _chipRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppTheme theme = currentAppTheme();
    for (const OrderedJson& param : _params) {
        // A downloaded market command's parameters are its author's text.
        auto* chip = plainLabel(CommandModel::paramNameOf(param), _chips);
        chip->setObjectName(QStringLiteral("commandParamChip"));
        chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px;"
                                           " padding: 4px 10px; }")
                                .arg(theme.chip.background.name(QColor::HexArgb)));
        _chipRow->addWidget(chip);
    }
    // Without parameters the caption and the fixed-height scroll area go too, which would
    // otherwise leave a gap of over 200 pixels.
    _chipsArea->setVisible(!_params.isEmpty());
}

QStringList CommandInfo::chips() const {
    QStringList texts;
    for (int i = 0; i < _chipRow->count(); ++i) {
        if (auto* chip = qobject_cast<QLabel*>(_chipRow->itemAt(i)->widget())) {
            texts.append(chip->text());
        }
    }
    return texts;
}

QCoro::Task<> CommandInfo::_save() {
    // A press that reaches the button while a save runs, or after one has ended, stores
    // nothing more.
    if (!_saveButton->isEnabled() || !_name->check()) {
        co_return;
    }
    BusyButton busy(_saveButton);
    // Turns null when the form is destroyed. After the first co_await no member may be touched
    // before this has been tested, which is why the input is copied to locals.
    QPointer<CommandInfo> form(this);
    // The services and the view state outlive the form, which may close meanwhile.
    const auto store = _commandServiceLogic;
    const auto view = _logic->state;
    const QString name = _name->edit()->text();
    const QString code = _codeController->text();
    if (_editing) {
        // This is the same object the view state handed out, not a copy: other holders of the
        // pointer see the new values before the store has finished.
        const auto edited = _editing;
        edited->name = name;
        edited->code = code;
        edited->codeParams = _params;
        edited->groupId = _groupId;
        co_await store->updateCommand(edited);
    } else {
        const auto added = std::make_shared<CommandModel>(newRecordId(), name, code, _params,
                                                          getCurrentTimeStr(), _groupId);
        co_await store->addCommand(added);
    }
    // Read after the store call, as the user may have opened another group meanwhile. The reload
    // is for the group on show, not the one saved to: a command saved into group "7" while the
    // panel shows "0" reloads "0".
    const QString groupId = view->currentGroupId.get();
    co_await store->fetchCommandByGroupId(groupId);
    if (!form) {
        co_return;
    }
    // Keeps the button disabled beyond the life of busy, so a late press cannot store the command
    // a second time while the overlay closes.
    busy.keepDisabled();
    if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) {
        overlay->finish(ModalOverlay::kDismissed);
    }
}
