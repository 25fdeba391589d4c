#pragma once
// The terminal page (route "/term", page-storage key "term_page"): the two panes of
// terminal tabs side by side, each under its tab strip, with the divider between them while
// the right pane has tabs; the side panel at the right edge; and along the bottom the status
// row of the left pane's current tab. A pane without a current tab (none, or a current key
// that names none of its tabs) shows the quick-connect list.
//
// The page owns no tab: all it shows comes from the workspace state, so it can be dropped
// and built again without touching a connection. Only the split is its own: both shares
// start at one half, and a drag on the divider moves the split by half the pointer's
// movement measured against the window's width, keeping each pane between 30 % and 70 %
// of the width the panes share.

#include <QWidget>

#include <array>
#include <memory>

class PaneDivider;
class QHBoxLayout;
class QVBoxLayout;
class SidePanel;
class SupervisoryControl;
class TermLogic;
class TermModel;
class TermState;
class TermTab;

class TermPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinimumShare = 0.3;
    static constexpr double kMaximumShare = 0.7;

    explicit TermPage(QWidget* parent = nullptr);

    double leftRatio() const { return _leftRatio; }
    double rightRatio() const { return _rightRatio; }

    // What the page shows now, for tests: a pane's body (its terminal actions or the
    // quick-connect placeholder), the divider and the right pane (hidden while the right
    // pane has no tab), the side panel and the status row (null while the left pane has no
    // current tab).
    QWidget* body(int pane) const { return _panes[pane].body; }
    QWidget* paneColumn(int pane) const { return _panes[pane].column; }
    PaneDivider* divider() const { return _divider; }
    SidePanel* sidePanel() const { return _sidePanel; }
    SupervisoryControl* statusRow() const { return _statusRow; }

    // One step of a drag on the divider.
    void dragDivider(double dx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Remembers which pane's terminal `now`, the widget with the keyboard, lies in.
    void _noteKeyboardPane(const QWidget* now);

    struct Pane {
        QWidget* column = nullptr;
        QVBoxLayout* layout = nullptr;
        TermTab* strip = nullptr;
        QWidget* body = nullptr;
        bool showsTerminal = false;
    };

    void _refresh();
    void _showBody(int pane);
    void _showStatusRow();

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<TermState> _state;
    double _leftRatio = 0.5;
    double _rightRatio = 0.5;
    QVBoxLayout* _column;
    QHBoxLayout* _workRow;
    std::array<Pane, 2> _panes;
    PaneDivider* _divider;
    SidePanel* _sidePanel;
    SupervisoryControl* _statusRow = nullptr;
};
