#pragma once
// vantle core: the screen model of Korvane's terminal emulator, in plain C++20.
//
// What it guarantees
// - Text is Unicode code points (char32_t). Each written character takes the cells its
//   display width says (Unicode 11 host widths, unicode_width.h): 1, or 2 for a wide
//   character, which is never split across two lines; width-0 characters (combining marks,
//   variation selectors, joiners) take no cell and ride on the character before them.
// - Cells are four 32-bit words in one flat array per line, in the format drawn in
//   cell.h; readers and the highlight pass may rely on it bit for bit.
// - A buffer holds at most maxLines lines, scrollback included, and every line is as
//   wide as the screen. Every position and count from the host is clamped before it
//   touches memory (any int, without overflow), so nothing a host sends makes a buffer
//   grow past its width, its height or maxLines.
// - Scrolling, line insertion and deletion move line objects, never cell words; dropping
//   the oldest line is constant time, and lines know their index without a search.
// - Anchors follow their line and character through scrolls, edits and rewraps, and
//   report detached once their line has left the buffer.
// - Rewrapping the main buffer keeps its text: the lines of a soft-wrapped group read the
//   same at any width, and text cut off by a narrowing never comes back on a widening.
//
// What it does not do
// - No threads and no locks: one thread (the UI thread) drives a terminal and its buffers.
// - No bytes: decoding the host's character set is the caller's job (utf8.h for UTF-8).
// - No double-width or double-height lines, no bidirectional text, no grapheme clusters
//   beyond combining marks on one cell (an emoji sequence joined by U+200D takes the
//   cells of its parts).
// - The alternate buffer is never rewrapped: a width change cuts or extends its lines,
//   and widening again shows the cells it had.
// - A line keeps at most BufferLine::kMaxCombiningMarks marks on one cell; more are
//   dropped.
// - A one-column screen cannot show a wide character: it is cut.

#include "vantle/buffer.h"
#include "vantle/buffer_line.h"
#include "vantle/buffer_range.h"
#include "vantle/cell.h"
#include "vantle/cell_anchor.h"
#include "vantle/cell_offset.h"
#include "vantle/charset.h"
#include "vantle/cursor_style.h"
#include "vantle/escape_emitter.h"
#include "vantle/escape_handler.h"
#include "vantle/escape_parser.h"
#include "vantle/fast_lookup_table.h"
#include "vantle/indexed_line_ring.h"
#include "vantle/mouse_mode.h"
#include "vantle/observable.h"
#include "vantle/reflow.h"
#include "vantle/tab_stops.h"
#include "vantle/terminal.h"
#include "vantle/terminal_context.h"
#include "vantle/terminal_input_handler.h"
#include "vantle/terminal_key.h"
#include "vantle/terminal_mouse.h"
#include "vantle/unicode_width.h"
#include "vantle/utf8.h"
