#include "vantle/reflow.h"

#include "vantle/cell_anchor.h"

#include <algorithm>
#include <utility>

namespace vantle {
namespace {

// Collects cells into lines of the new width.
class LineBuilder {
public:
    explicit LineBuilder(int width) : _width(width) {}

    int fill() const { return _fill; }

    // The line being filled, made on first use.
    BufferLine& line() {
        if (!_result) {
            _result = std::make_unique<BufferLine>(_width);
        }
        return *_result;
    }
    void setBuffer(std::unique_ptr<BufferLine> line, int fill) {
        _result = std::move(line);
        _fill = fill;
    }
    void advance(int cells) { _fill += cells; }
    std::unique_ptr<BufferLine> take(bool wrapped) {
        line().setWrapped(wrapped);
        _fill = 0;
        return std::move(_result);
    }

private:
    int _width;
    std::unique_ptr<BufferLine> _result;
    int _fill = 0;
};

// The work state of one group.
class LineReflow {
public:
    LineReflow(int oldWidth, int newWidth)
        : _oldWidth(oldWidth), _newWidth(newWidth), _builder(newWidth) {}

    void add(std::unique_ptr<BufferLine> line) {
        const int trimmed = line->getTrimmedLength(_oldWidth);
        if (trimmed == 0) {
            if (_builder.fill() > 0) {
                moveAnchorsPastText(*line, 0);
                return;
            }
            _output.push_back(std::move(line));
            return;
        }
        if (!_output.empty() || _builder.fill() > 0) {
            addPart(*line, 0, trimmed);
            return;
        }
        BufferLine* first = line.get();
        if (_newWidth < _oldWidth) {
            _output.push_back(std::move(line));
            if (trimmed > _newWidth) {
                // A wide character across the new edge moves to the next line whole.
                const int split = first->width(_newWidth - 1) == 2 ? _newWidth - 1 : _newWidth;
                addPart(*first, split, trimmed);
            }
        } else {
            _builder.setBuffer(std::move(line), trimmed);
        }
        first->resize(_newWidth);
        if (first->width(_newWidth - 1) == 2) {
            first->clearCell(_newWidth - 1);
        }
    }

    std::vector<std::unique_ptr<BufferLine>> finish() {
        if (_builder.fill() > 0) {
            _output.push_back(_builder.take(!_output.empty()));
        }
        return std::move(_output);
    }

private:
    void addPart(BufferLine& source, int start, int end) {
        while (start < end) {
            const int space = std::max(_newWidth - _builder.fill(), 0);
            int take = end - start;
            const bool full = take >= space;
            if (full) {
                take = space;
                if (take > 0 && source.width(start + take - 1) == 2) {
                    --take;
                }
                if (take == 0 && _builder.fill() == 0) {
                    // Only a one-column line cannot hold a wide character: it goes in cut.
                    take = 1;
                }
            }
            BufferLine& target = _builder.line();
            // The text goes on at fill: anchors already past that point (past the
            // characters of an earlier line) come back to it, or it would slide under them.
            target.resize(_builder.fill());
            const auto anchors = source.anchors();
            for (CellAnchor* anchor : anchors) {
                if (anchor->x() >= start && anchor->x() <= start + take) {
                    anchor->reparent(target, _builder.fill() + anchor->x() - start);
                }
            }
            target.copyFrom(source, start, _builder.fill(), take);
            _builder.advance(take);
            if (full) {
                _output.push_back(_builder.take(!_output.empty()));
            }
            start += take;
        }
        moveAnchorsPastText(source, end);
    }

    // Anchors past the end of a line's characters follow to where the text has got, as
    // far past it as they were.
    void moveAnchorsPastText(BufferLine& source, int end) {
        const auto anchors = source.anchors();
        for (CellAnchor* anchor : anchors) {
            if (anchor->x() >= end) {
                anchor->reparent(_builder.line(), _builder.fill() + anchor->x() - end);
            }
        }
    }

    int _oldWidth;
    int _newWidth;
    LineBuilder _builder;
    std::vector<std::unique_ptr<BufferLine>> _output;
};

}  // namespace

std::vector<std::unique_ptr<BufferLine>> reflow(std::vector<std::unique_ptr<BufferLine>> lines,
                                                int oldWidth, int newWidth) {
    newWidth = std::max(newWidth, 1);
    std::vector<std::unique_ptr<BufferLine>> result;
    result.reserve(lines.size());
    size_t index = 0;
    while (index < lines.size()) {
        LineReflow group(oldWidth, newWidth);
        do {
            group.add(std::move(lines[index++]));
        } while (index < lines.size() && lines[index]->wrapped());
        for (auto& line : group.finish()) {
            result.push_back(std::move(line));
        }
    }
    for (auto& line : result) {
        line->clearBeyondLength();
        line->resize(newWidth);
    }
    return result;
}

}  // namespace vantle
