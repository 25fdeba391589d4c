#pragma once
// The command editor's form "添加命令": name, group, code with its parameter chips, and
// "保存". It is set up from the shared view state each time it is shown (a new command
// when nothing is being edited), so unsaved changes go when the user switches tabs.

#include "core/model/records/command_model.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class CheckedField;
class CommandLogic;
class CommandServiceLogic;
class FlowLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QsciScintilla;

class CommandInfo : public QWidget {
    Q_OBJECT
public:
    // The code a new command starts with.
    static inline const QString kTemplate = QStringLiteral("ps -rf | grep {[$进程名称]}");

    explicit CommandInfo(QWidget* parent = nullptr);

    CheckedField* nameField() const { return _name; }
    QComboBox* groupBox() const { return _groupBox; }
    QsciScintilla* codeController() const { return _codeController; }
    QPushButton* saveButton() const { return _saveButton; }
    // The chips' texts, in order.
    QStringList chips() const;
    QWidget* chipsArea() const { return _chipsArea; }

    // The parameter list := one entry per placeholder of `text`; the chips follow.
    void extractSpecialParams(const QString& text);

private:
    QCoro::Task<> _save();
    void _showChips();

    const std::shared_ptr<CommandLogic> _logic;
    const std::shared_ptr<CommandServiceLogic> _commandServiceLogic;
    const std::shared_ptr<CommandModel> _editing;
    QString _groupId = kRootCommandGroupId;
    CommandModel::CodeParams _params;
    CheckedField* _name;
    QComboBox* _groupBox;
    QsciScintilla* _codeController;
    QWidget* _chipsArea;
    QWidget* _chips;
    FlowLayout* _chipRow;
    QPushButton* _saveButton;
};
