#pragma once
// The highlight rules editor: every rule in the box's key order with its colour dot, name
// and expression, a menu per row to edit or delete it, and a floating "+" to add one. The
// texts are stored as typed: nothing is trimmed or tested. Shown in the blurred dialog
// (showNewDialog, 500 wide) from the settings page and from the terminal's status row.

#include <QCoroTask>
#include <QWidget>

#include <memory>

class HighlightModel;
class HighlightServiceLogic;
class QToolButton;
class QVBoxLayout;

class HighlightSettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 20;
    // The width of the dialog it opens in.
    static constexpr int kDialogWidth = 500;
    // The dot of a colour text that does not parse.
    static inline const QColor kNoColor = QColor(0x9E, 0x9E, 0x9E);

    // Registers the highlight rules' service when it is missing.
    explicit HighlightSettingsPage(QWidget* parent = nullptr);
    ~HighlightSettingsPage() override;

    QSize sizeHint() const override { return QSize(468, 420); }

    // Each completes when its dialog has closed; the store is not awaited.
    QCoro::Task<> _showAddDialog();
    QCoro::Task<> _showEditDialog(std::shared_ptr<HighlightModel> rule);
    QCoro::Task<> _deleteHighlight(QString id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _rebuild();
    QWidget* _row(const std::shared_ptr<HighlightModel>& rule);

    std::shared_ptr<HighlightServiceLogic> _highlightServiceLogic;
    QVBoxLayout* _rows;
    QToolButton* _add;
};
