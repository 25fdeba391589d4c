#pragma once
// The cells of a terminal pane as the probe reports them ("cells <pane>") against a
// screenshot: each cell shows ink exactly where the tab's buffer holds a glyph.

#include "screen_check.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Compares the cells the probe says hold a glyph with the cells that show ink; answers how
// many glyph cells there were.
inline int expectCellsMatch(const QString& answer, const QImage& screen, const char* pane) {
    const QStringList parts = answer.split(' ');
    if (parts.size() != 8 || parts[0] != "cells") {
        ADD_FAILURE() << pane << ": " << answer.toStdString();
        return 0;
    }
    const vantle::screen_check::CellGrid grid{QPointF(parts[1].toDouble(), parts[2].toDouble()),
                                              QSizeF(parts[3].toDouble(), parts[4].toDouble())};
    const int columns = parts[5].toInt();
    const QStringList masks = parts[7].split('|');
    int glyphs = 0;
    for (int row = 0; row < masks.size(); ++row) {
        const QString& mask = masks[row];
        QString seen;
        for (int column = 0; column < columns; ++column) {
            const QChar mark = column < mask.size() ? mask[column] : QChar('.');
            if (mark == '-') {
                seen += '-';
                continue;
            }
            const bool ink =
                vantle::screen_check::showsGlyph(screen, grid, column, row, mark == 'W' ? 2 : 1);
            seen += mark == 'W' ? (ink ? 'W' : '.') : (ink ? '#' : '.');
            glyphs += mark != '.';
        }
        EXPECT_EQ(seen.toStdString(), mask.toStdString()) << pane << " row " << row;
    }
    return glyphs;
}
