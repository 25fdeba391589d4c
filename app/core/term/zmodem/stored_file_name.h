#pragma once
// The name under which a file that a host offers is stored here. The host chooses the name,
// so it is taken apart as hostile: only its last "/" component is kept, controls and bidi
// marks go, and a leading dot becomes "_", so that an offer can neither reach another
// folder nor plant a dotfile (".bashrc", ".xsessionrc") that something here would read.

#include <QString>

#include <optional>

// Nothing when no usable name is left: empty, "." or "..".
std::optional<QString> storedFileName(const QString& offered);
