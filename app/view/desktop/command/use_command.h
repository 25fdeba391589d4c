#pragma once
// The send dialog of a saved command: its code in an editor and one input per parameter.
// Typing rebuilds the code from the stored command with the values in place of the
// placeholders; the buttons run the editor's text in the left pane's current tab or in
// every tab of both panes, and close the dialog.

#include <QList>
#include <QWidget>

#include <memory>

class CommandLogic;
class CommandModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;
class TermLogic;

class UseCommand : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 12;

    explicit UseCommand(QWidget* parent = nullptr);

    QsciScintilla* codeEditor() const { return _codeController; }
    const QList<QLineEdit*>& inputs() const { return _inputs; }
    QLabel* paramsLabel() const { return _paramsLabel; }
    QPushButton* sendCurrentButton() const { return _sendCurrent; }
    QPushButton* sendAllButton() const { return _sendAll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _rebuildCode();
    void _close();

    const std::shared_ptr<CommandLogic> _logic;
    const std::shared_ptr<TermLogic> _termLogic;
    const std::shared_ptr<CommandModel> _command;
    QsciScintilla* _codeController;
    QLabel* _paramsLabel;
    QList<QLineEdit*> _inputs;
    QPushButton* _sendCurrent;
    QPushButton* _sendAll;
};
