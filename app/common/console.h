#pragma once
// The short diagnostic lines the program prints to standard output (most of them in
// Chinese). They carry no behaviour; each is flushed so that it shows up in order with the
// output of started programs. Control characters are written out (common/visible_text.h),
// so one call prints one line and never an escape sequence.

#include <QString>

void printLine(const QString& line);
