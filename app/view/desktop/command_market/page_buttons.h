#pragma once
// The labels of the market's page buttons for page `current` of `totalPages`, left to
// right: page numbers, with "..." where pages are left out. Page 1 and the last page stay
// reachable; around the current page three pages show on either side.

#include <QStringList>

#include <cstdint>

inline const QString kPageGap = QStringLiteral("...");

QStringList pageButtonLabels(int64_t current, int64_t totalPages);
