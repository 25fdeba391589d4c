#pragma once
// Unpacking a downloaded folder: a gzip-compressed tar file whose entries all lie in one
// top folder. Only that folder is written: directories and regular files below
// "<output>/<top>/", each name segment made fit for a file name (fitListedName).
// Absolute names, ".." segments, links, devices and anything whose way passes through a
// link are skipped; an existing file of a name is replaced, never written through.

#include <QCoroTask>
#include <QString>

// Runs on a worker thread and completes on the UI thread; raises std::runtime_error for a
// broken archive or a file that cannot be written (what was unpacked until then stays).
QCoro::Task<> extractTarGz(QString file, QString outputFolder, QString topFolder);

// The same, on the calling thread.
void extractTarGzNow(const QString& file, const QString& outputFolder, const QString& topFolder);
