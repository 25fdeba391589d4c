#pragma once
// One of the top processes in the monitor panel: its name, then info rows "PID", "CPU" and
// "内存" side by side, "命令" and "执行". The PID, command and executable rows have a copy
// button that puts the value on the clipboard and says so in a snack bar.
//
// Object names: processName, and per row processPid, processCpu, processMemory,
// processCommand, processExecutable (the value labels) with copyPid, copyCommand,
// copyExecutable (the buttons).

#include "core/model/supervisory_models/top_processes.h"

#include <QFrame>

class ProcessCard : public QFrame {
    Q_OBJECT
public:
    ProcessCard(const TopProcess& process, QWidget* parent = nullptr);

    // "12.3%" for the CPU share; the resident memory in thousands of KB as "123.5M", or the
    // memory share as "1.5%" when the server gave none.
    static QString cpuText(const TopProcess& process);
    static QString memoryText(const TopProcess& process);
};
