#pragma once
// The HTML of a Markdown text as the program shows it: GitHub Flavored Markdown (tables,
// fenced code, task lists, footnotes, strikethrough, inline HTML, automatic links), emoji
// shortcodes in plain text replaced by their emoji (never inside code), and task-list boxes
// drawn as the characters ☐ and ☑, which rich-text views without form controls can show.

#include <QString>

QString markdownToHtml(const QString& markdown);
