#pragma once
// One saved command in the quick-command panel: a code icon, the name and below it the
// code, each on one line cut with an ellipsis. A primary-button click asks to send it; a
// press with exactly the secondary button of a mouse (not a pen, not a touch) opens the
// row's menu on the following release, at the release point.

#include <QWidget>

#include <memory>

class CommandModel;
class QLabel;

class CommandRow : public QWidget {
    Q_OBJECT
public:
    CommandRow(std::shared_ptr<CommandModel> command, QWidget* parent);

    const std::shared_ptr<CommandModel>& command() const { return _command; }

signals:
    void tapped();
    // `globalPosition`: where the secondary button was released.
    void menuRequested(QPoint globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _elide();

    const std::shared_ptr<CommandModel> _command;
    QLabel* _title;
    QLabel* _subtitle;
    bool _secondaryPressed = false;
    bool _primaryPressed = false;
};
