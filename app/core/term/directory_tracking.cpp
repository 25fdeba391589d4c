/*
 * Turns the text on the screen into a candidate directory and a shell command that tests it. The
 * line from commandLineOf goes to cdArgument, its result to cdTarget, and that path to
 * directoryTestCommand. The functions keep no state, and paths are worked out as text alone, so
 * symbolic links are not resolved.
 */
#include "core/term/directory_tracking.h"

#include "core/common/util/shell_quote.h"
#include "core/term/terminal_text.h"

#include "vantle/buffer.h"

#include <QRegularExpression>

namespace {

QString lineText(const vantle::BufferLine& line) {
    return fromTerminalText(line.getText());
}

QString withoutTrailingSpace(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    text.truncate(end);
    return text;
}

}  // namespace

QString commandLineOf(const vantle::Buffer& buffer) {
    const vantle::IndexedLineRing& lines = buffer.lines();
    int end = lines.length();
    while (end > 0) {
        int start = end - 1;
        // A wrapped row continues the one above, so this climbs to the row where the logical line
        // begins.
        while (start > 0 && lines[start].wrapped()) {
            --start;
        }
        QString logical;
        for (int index = start; index < end; ++index) {
            logical += lineText(lines[index]);
        }
        if (!logical.trimmed().isEmpty()) {
            return withoutTrailingSpace(std::move(logical));
        }
        // The line was blank; the search goes on with the rows above it, end being exclusive.
        end = start;
    }
    return {};
}

std::optional<QString> cdArgument(const QString& line) {
    static const QRegularExpression commandWord(QStringLiteral(R"((?<![^\s;&|(])cd(?=\s|$))"));
    // \G ties the match to the end of the last command word. Both parts may be empty, so a bare
    // "cd" gives an empty argument, while "cd /var; cd log" gives "log".
    static const QRegularExpression argument(QStringLiteral(R"(\G\s*(\S*))"));
    qsizetype last = -1;
    for (auto matches = commandWord.globalMatch(line); matches.hasNext();) {
        last = matches.next().capturedEnd();
    }
    if (last < 0) {
        return std::nullopt;
    }
    return argument.match(line, last).captured(1);
}

QString cdTarget(const QString& base, const QString& argument, const QString& home) {
    if (argument.startsWith(QLatin1Char('/'))) {
        return argument;
    }
    if (argument.isEmpty() || argument == QLatin1String("~")) {
        return home;
    }
    if (argument.startsWith(QLatin1String("~/"))) {
        // Dropping only the tilde keeps the slash: "~/x" with home "/home/u" gives "/home/u/x".
        return home + argument.mid(1);
    }
    QString target = base;
    // From "/var/log", "../lib//x" passes through "/var" and "/var/lib", skips the empty piece and
    // ends as "/var/lib/x".
    for (const QString& piece : argument.split(QLatin1Char('/'))) {
        if (piece == QLatin1String("..")) {
            const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
            // In "/var" the last slash is at 0, and left(0) would give an empty path instead of
            // the root.
            target = slash <= 0 ? QStringLiteral("/") : target.left(slash);
        } else if (!piece.isEmpty() && piece != QLatin1String(".")) {
            if (!target.endsWith(QLatin1Char('/'))) {
                target += QLatin1Char('/');
            }
            target += piece;
        }
    }
    return target;
}

QString directoryTestCommand(const QString& path) {
    // The echo turns the exit status of test into output that can be read back.
    return QStringLiteral("test -d ") + singleQuoted(path) +
           QStringLiteral(R"( && echo "0" || echo "1")");
}
