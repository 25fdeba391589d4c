#pragma once
// The status row under the terminals: the send-to-all box, the tools of the left pane's
// current tab (the files being edited, the port forwards, the highlight rules, the quick
// commands, the shortcut help, reconnect) and that tab's server figures (CPU, memory, disk,
// upload and download rates), packed against the right edge. Each part is drawn again
// when what it shows changes: the tab's monitor models, the watch list, the host's saved
// port forwards.
//
// Object names for finding the parts: statusEditedFiles, statusForward, statusHighlight,
// statusQuickCommand, statusShortcuts, statusReconnect, statusCpuMemory (statusCpu,
// statusMemory), statusDisk, statusUpload, statusDownload.

#include <QWidget>

#include <memory>

class BreathingIcon;
class ExpandableInputBox;
class ForwardServiceLogic;
class QLabel;
class TermLogic;
class TermModel;

class SupervisoryControl : public QWidget {
    Q_OBJECT
public:
    explicit SupervisoryControl(std::shared_ptr<TermModel> tab, QWidget* parent = nullptr);

    const std::shared_ptr<TermModel> tab;

    ExpandableInputBox* inputBox() const { return _inputBox; }
    BreathingIcon* editedFilesIcon() const { return _editedFiles; }
    BreathingIcon* forwardIcon() const { return _forward; }

private:
    void _showCpu();
    void _showMemory();
    void _showDisk();
    void _showRates();
    void _showForwards();
    void _showEditedFiles();
    void _showEditedFilesMenu(QPoint windowPosition);

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<ForwardServiceLogic> _forwards;
    ExpandableInputBox* _inputBox;
    BreathingIcon* _editedFiles;
    BreathingIcon* _forward;
    QLabel* _cpu;
    QLabel* _memory;
    QLabel* _disk;
    QLabel* _upload;
    QLabel* _download;
};
