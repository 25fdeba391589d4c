#pragma once
// The SFTP side panel (panel kind 1) of the left pane's current tab: the header with the
// path field and the new-folder, refresh and transfer buttons (the last with the number of
// unfinished transfers), the listing with its two context menus, and the transfer panel
// that slides over its lower part. Files dropped from the desktop upload into the path
// field's folder.
//
// Its state (SftpWidgetState) lives as long as the widget: showing another tab hands the
// same state that tab.

#include <QWidget>

#include <memory>
#include <optional>

class FileListView;
class QLabel;
class QLineEdit;
class QToolButton;
class SftpWidgetState;
class TermModel;
class TransferPanel;
struct FileItem;

class SftpWidget : public QWidget {
    Q_OBJECT
public:
    SftpWidget(std::shared_ptr<TermModel> tab, QWidget* parent = nullptr);
    ~SftpWidget() override;

    void setTerm(std::shared_ptr<TermModel> tab);
    SftpWidgetState& state() const { return *_state; }

    QLineEdit* pathField() const { return _pathField; }
    FileListView* fileList() const { return _list; }
    TransferPanel* transferPanel() const { return _transfers; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _buildHeader();
    void _showPath();
    void _updateBadge();
    void _watchTasks();
    void _openRow(int row);
    // The two context menus and the dialogs of their entries, up to _copyPath, are defined in
    // sftp_widget_menus.cpp.
    void _openRowMenu(int row, QPoint globalPosition);
    void _openBackgroundMenu(QPoint globalPosition);
    void _createFolder();
    void _rename(const QString& name);
    void _removes(const QString& name, bool folder);
    void _upLoadFile();
    void _copyPath(const std::optional<QString>& name);

    const std::shared_ptr<SftpWidgetState> _state;
    QLineEdit* _pathField = nullptr;
    QToolButton* _transferButton = nullptr;
    QLabel* _badge = nullptr;
    FileListView* _list = nullptr;
    TransferPanel* _transfers = nullptr;
    QMetaObject::Connection _pathChanges;
    QList<QMetaObject::Connection> _taskConnections;
};
