#pragma once
// The two routes of errors that nobody caught: errors of the UI framework (exceptions out
// of event handlers, Qt's critical and fatal messages) and errors of asynchronous work.
// Both are printed and then handed to the error log, which is installed once the data
// folder is known; before that they are only printed.

#include <QString>

#include <functional>

inline const QString kFrameworkErrorLabel = QStringLiteral("Qt Error:");
inline const QString kAsyncErrorLabel = QStringLiteral("C++ Error:");

// Receives one log entry: the label, a line feed, the error, a line feed, the trace.
using ErrorLogWriter = std::function<void(const QString& entry)>;
void setErrorLogWriter(ErrorLogWriter writer);

// `stack` is the trace when one is known; an empty trace is written as "null".
void reportFrameworkError(const QString& error, const QString& stack = {});
void reportAsyncError(const QString& error, const QString& stack = {});

// Routes Qt's critical and fatal messages to reportFrameworkError; other messages are
// printed as Qt prints them.
void installFrameworkMessageHandler();
