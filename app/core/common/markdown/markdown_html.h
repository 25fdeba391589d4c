#pragma once
// The HTML of a Markdown text as the program shows it: GitHub Flavored Markdown (tables,
// fenced code, task lists, footnotes, strikethrough, inline HTML, automatic links), emoji
// shortcodes in plain text replaced by their emoji (never inside code), emoji marked
// <span class="emoji"> so that a style sheet can give them the colour font, and task-list
// boxes drawn as the characters ☐ and ☑, which rich-text views without form controls can
// show.

#include <QStringList>

// One piece of HTML per top-level block, in document order (see GfmDocument::htmlBlocks):
// a view can import again only the pieces that changed since the last text.
QStringList markdownToHtmlBlocks(const QString& markdown);
