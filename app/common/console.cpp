#include "common/console.h"

#include "common/visible_text.h"

#include <cstdio>

void printLine(const QString& line) {
    // Much of what is printed is a server's text, and the terminal this program was started
    // from would obey the escape sequences in it.
    const QByteArray bytes = visibleText(line).toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
