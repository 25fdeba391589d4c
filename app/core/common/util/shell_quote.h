#pragma once
// Words for a command line that a POSIX shell runs on the server.

#include <QString>

// `text` as one word in single quotes, inside which nothing is special but the quote
// itself: it closes the quotes, comes as an escaped quote and opens them again.
QString singleQuoted(const QString& text);
