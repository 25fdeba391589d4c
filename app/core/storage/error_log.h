#pragma once
// The error log: "error_logs.log" in the folder "Korvane" of the user's Documents folder,
// wherever the boxes live. Each entry is the local time as ISO-8601 text, a line feed, the
// entry's text and two line feeds, appended in UTF-8.

#include <QCoroTask>
#include <QString>

// Appends one entry; completes normally in every case (a failure is printed and the entry
// is lost).
QCoro::Task<> logErrorToFile(QString text);

// The log file's path: <Documents>/Korvane/error_logs.log, in a folder of the user's alone
// (common/private_files.h).
QString errorLogPath();
