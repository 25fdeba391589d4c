#pragma once
// Starting other programs. Nothing here goes through a command interpreter: a program and
// its one argument reach the system exactly as given, so no character in a file name or an
// address can start another command. Files and addresses are opened by the desktop's
// opener, xdg-open.

#include <QCoroTask>
#include <QString>

// Opens a local file with the program the desktop associates with its type. The file is
// passed as an absolute path, so that a name such as "-x" or "a:b" is never read as an
// option or an address. Raises std::runtime_error when the opener cannot be started.
QCoro::Task<> openWithDefaultProgram(QString path);

// Starts a program without arguments and prints "External app started", then every chunk
// of its standard output as it arrives (UTF-8). A failure to start is printed, not raised.
QCoro::Task<> startExternalApp(QString path);

// Opens an address of the service in the browser. Only http and https addresses with a
// host are opened: any other text fails with std::runtime_error "无法打开 URL: <text>", as
// does an opener that cannot be started.
QCoro::Task<> openUrl(QString url);

// Shows a local file or folder selected in the desktop's file manager (the freedesktop
// FileManager1 service's ShowItems); where no such service answers, opens the folder that
// holds it. Returns at once and reports no failure.
void showInFileManager(const QString& path);
