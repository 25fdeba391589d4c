#pragma once
// One row of the built-in command catalogue: the command text that completion matches and
// inserts, the description shown with it, and the uses recorded on it in this process. Uses
// live in memory only, so every start of the program begins with none.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

class ShortcutCommand {
public:
    // The two texts have types of their own: the constructor takes the description first, and
    // a call with the two swapped does not compile.
    struct Description {
        explicit Description(QString text) : text(std::move(text)) {}
        QString text;
    };
    struct Command {
        explicit Command(QString text) : text(std::move(text)) {}
        QString text;
    };

    ShortcutCommand(Description description, Command command);

    const QString& command() const { return _command; }
    const QString& description() const { return _description; }
    // Both are empty until the first use; an empty count reads as 0.
    const std::optional<QDateTime>& lastUsed() const { return _lastUsed; }
    const std::optional<int64_t>& usageCount() const { return _usageCount; }

    // Records one use: the last use becomes the current local time and the count one more.
    void updateUsage();

private:
    QString _command;
    QString _description;
    std::optional<QDateTime> _lastUsed;
    std::optional<int64_t> _usageCount;
};
