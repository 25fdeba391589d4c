/*
 * Ties a column position to a line so that it can follow edits. The link runs both ways, through
 * _line here and _anchors in the line, and both ends must change together.
 */
#include "vantle/cell_anchor.h"

#include "vantle/buffer_line.h"

namespace vantle {

CellAnchor::CellAnchor(BufferLine& line, int x) : _line(&line), _x(x) {}

CellAnchor::~CellAnchor() {
    dispose();
}

bool CellAnchor::attached() const {
    return _line != nullptr && _line->owner() != nullptr;
}

// Call only while attached, since _line is used unchecked.
int CellAnchor::y() const {
    return _line->index();
}

void CellAnchor::dispose() {
    if (_line != nullptr) {
        _line->removeAnchor(this);
        _line = nullptr;
    }
}

void CellAnchor::reparent(BufferLine& newLine, int newX) {
    // Leaving the old line first keeps its list from holding a pointer to an anchor that has moved
    // away.
    dispose();
    newLine._anchors.push_back(this);
    _line = &newLine;
    _x = newX;
}

std::string CellAnchor::toString() const {
    if (!attached()) {
        return "CellAnchor(" + std::to_string(_x) + ", detached)";
    }
    return "CellAnchor(" + std::to_string(_x) + ", " + std::to_string(y()) + ")";
}

}  // namespace vantle
