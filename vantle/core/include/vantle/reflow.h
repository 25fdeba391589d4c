#pragma once
// Rewrapping the main buffer's lines to a new width. A group is a line with the
// soft-wrapped continuation lines that follow it; each group is joined and split again at
// the new width, so that text written as one long line reads as one line at any width.
//
// - A wide character is never split across two lines: it moves to the next line whole.
// - Trailing empty cells are not carried over: a continuation follows directly after the
//   last character of the line before.
// - The first output line of a group is marked wrapped only when it is an untouched line
//   that was marked before; every further one is marked.
// - Anchors move with their characters; one just past a chunk stays at that chunk's end.
//   One past the last character of its line keeps its distance from the text until more
//   text of its group follows: then it stays where that text begins.
// - Every result line has the new width, and its cells beyond the text it received are
//   empty: text cut off by an earlier narrowing never comes back.
// - An empty continuation line inside a group that is still being filled adds nothing
//   (its anchors go to where the group's text has reached), so no line changes order.

#include "vantle/buffer_line.h"

#include <memory>
#include <vector>

namespace vantle {

std::vector<std::unique_ptr<BufferLine>> reflow(std::vector<std::unique_ptr<BufferLine>> lines,
                                                int oldWidth, int newWidth);

}  // namespace vantle
