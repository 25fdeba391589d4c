#pragma once
// The terminal workspace's state, one per process (held by TermLogic): the tabs of the left
// pane and of the right, split pane, each an insertion-ordered map of tab id to tab whose
// order is the tab order, the current tab of each pane, and the side panel's width and
// content.
//
// While leftTabs is not empty, leftCurrentKey is one of its keys; once it is empty the key
// may still name the tab closed last. rightCurrentKey is set only when a tab opens in the
// right pane, so it may name a tab that is gone. A tab id is a key of at most one map.

#include "core/common/observable.h"
#include "core/term/term_model.h"
#include "core/term/watch_files.h"

#include <QString>

#include <cstdint>
#include <memory>

// The side panel's open width (closed is 0).
inline constexpr double kRightPanelOpenWidth = 300;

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

    bool hasTabs() const { return !leftTabs.isEmpty() || !rightTabs.isEmpty(); }
};
