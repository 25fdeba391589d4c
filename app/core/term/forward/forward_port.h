#pragma once
// The port of a port-forward rule's text: decimal digits naming 1 to 65535, nothing else
// (no blanks, no sign).

#include <QString>

#include <optional>

std::optional<quint16> forwardPort(const QString& text);
