#pragma once
// The terminal workspace's state, one per process (held by TermLogic): the tabs of the left
// pane and of the right, split pane, each an insertion-ordered map of tab id to tab whose
// order is the tab order, the current tab of each pane, and the side panel's width and
// content.
//
// While leftTabs is not empty, leftCurrentKey is one of its keys; once it is empty the key
// may still name the tab closed last. rightCurrentKey is set only when a tab opens in the
// right pane, so it may name a tab that is gone. A tab id is a key of at most one map.
//
// It also holds the key bindings with the shortcut table the panes' views use, and the
// shortcut help overlay, which the view builds once and keeps for the life of the process.

#include "core/common/observable.h"
#include "core/model/records/shortcut_model.h"
#include "core/model/sftp_models/file_manager.h"
#include "core/model/sftp_models/watch_files.h"
#include "core/term/term_model.h"

#include "vantle/ui/terminal_intent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

// The side panel's open width (closed is 0).
inline constexpr double kRightPanelOpenWidth = 300;

// The shortcut help overlay's height while open, as a share of the window's height.
inline constexpr double kOverlayHeightShare = 0.6;

// The side panel's three kinds of content. Any other number is kept as it is: the panel
// then shows that no view type is chosen.
enum class PanelKind : int64_t {
    Monitor = 0,
    Sftp = 1,
    QuickCommand = 2,
};

class TermState {
public:
    ObservableMap<QString, std::shared_ptr<TermModel>> leftTabs;
    ObservableMap<QString, std::shared_ptr<TermModel>> rightTabs;
    Observable<QString> leftCurrentKey;
    Observable<QString> rightCurrentKey;
    Observable<double> rightPanelWidth{0};
    Observable<PanelKind> rightPanelType{PanelKind::Sftp};
    // The terminal font family; empty for the terminal's default.
    Observable<QString> termFontFamily;
    // The remote files edited through local working copies, shared by all tabs.
    ObservableList<std::shared_ptr<WatchFiles>> watchFiles;
    // The SFTP transfers, running and finished, of all tabs in the order they were queued.
    ObservableList<std::shared_ptr<FileManager>> fileTasks;

    // The key bindings in list order, and the table built from them: a key combination to
    // the intent of the earliest binding that has it.
    ObservableList<ShortcutModel> shortcutModels;
    Observable<vantle::TerminalShortcuts> shortcutMap;

    // The shortcut help overlay: its entry in the window (none until first shown), the
    // redraw of its content, its height (0 while closed) and what holds the keyboard focus
    // while it is open.
    QPointer<QWidget> overlayEntry;
    std::function<void()> overlayRefresh;
    Observable<double> overlayHeight{0};
    QPointer<QWidget> inputFocus;
    // The pane whose terminal had the keyboard last (0 the left), which has it again when
    // the terminal page, built afresh at each visit, shows.
    int keyboardPane = 0;

    bool hasTabs() const { return !leftTabs.isEmpty() || !rightTabs.isEmpty(); }

    // A pane's current key (0 the left pane, any other value the right) and the tab under
    // it now, or null.
    Observable<QString>& currentKey(int pane) {
        return pane == 0 ? leftCurrentKey : rightCurrentKey;
    }
    std::shared_ptr<TermModel> currentTab(int pane) const {
        return pane == 0 ? leftTabs.value(leftCurrentKey.get())
                         : rightTabs.value(rightCurrentKey.get());
    }
};
