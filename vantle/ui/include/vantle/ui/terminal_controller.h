#pragma once
// The selection store of one terminal view, shared by the view, its gestures and the
// application: two anchors (where the selection starts and where it ends), the shape of
// the selection and which pointer inputs go to the host.
//
// The selection is read from live anchors, so it follows its text when lines scroll and
// is gone by itself once either end's line has left the buffer. The controller owns its
// anchors and takes them off their lines whenever it replaces or drops them. Listeners
// (the changed() signal) are called synchronously, once per change.

#include "vantle/buffer_range.h"
#include "vantle/cell_anchor.h"

#include <QObject>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vantle {

// How a selection is shaped: `line` runs from one cell to another in text order, through
// the ends of the lines in between.
enum class SelectionMode { line };

// "SelectionMode.line"
std::string toString(SelectionMode mode);

// Pointer input that may be reported to the host.
enum class PointerInput { tap };

// "PointerInput.tap"
std::string toString(PointerInput input);

using PointerInputs = std::set<PointerInput>;

class TerminalController : public QObject {
    Q_OBJECT

public:
    explicit TerminalController(PointerInputs pointerInputs = {PointerInput::tap},
                                QObject* parent = nullptr);

    // From the base anchor to the extent anchor as they are now (not in reading order);
    // none unless both are present and still on lines of their buffer.
    std::optional<BufferRangeLine> selection() const;
    SelectionMode selectionMode() const { return _selectionMode; }
    const PointerInputs& pointerInputs() const { return _pointerInputs; }
    const CellAnchor* baseAnchor() const { return _baseAnchor.get(); }
    const CellAnchor* extentAnchor() const { return _extentAnchor.get(); }

    // Replaces both anchors (and the mode, when one is given); notifies once.
    void setSelection(std::unique_ptr<CellAnchor> baseAnchor,
                      std::unique_ptr<CellAnchor> extentAnchor,
                      std::optional<SelectionMode> mode = std::nullopt);
    // Drops both anchors; notifies once, also when there was no selection.
    void clearSelection();

    bool shouldSendPointerInput(PointerInput input) const { return _pointerInputs.contains(input); }

signals:
    void changed();

private:
    std::unique_ptr<CellAnchor> _baseAnchor;
    std::unique_ptr<CellAnchor> _extentAnchor;
    SelectionMode _selectionMode = SelectionMode::line;
    const PointerInputs _pointerInputs;
};

}  // namespace vantle
