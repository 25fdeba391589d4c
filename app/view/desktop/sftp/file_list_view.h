#pragma once
// The SFTP panel's listing: one row per entry of the shown tab, in list order, with the
// icon of its type, the name in bold and its size (and date) below; rows alternate between
// the panel's background and a shade of it.
//
// A primary click on a row asks to open it. Only a mouse's secondary button opens a
// menu: a press whose buttons are exactly the secondary one, then its release on a row
// asks for that row's menu, on the empty space below the rows for the background menu.

#include "core/model/sftp_models/file_item.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>

class TermModel;

class FileListModel : public QAbstractListModel {
public:
    explicit FileListModel(QObject* parent);

    void setTab(std::shared_ptr<TermModel> tab);
    const FileItem* itemAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<TermModel> _tab;
    QMetaObject::Connection _changes;
    // A copy of the shown listing, so that a row never reads an entry being replaced.
    QList<FileItem> _items;
};

class FileListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    explicit FileListView(QWidget* parent);

    FileListModel* fileModel() const { return _model; }
    // The row's rectangle, in this view's viewport.
    QRect rowRect(int row) const;

signals:
    void rowTapped(int row);
    void rowMenuAsked(int row, QPoint globalPosition);
    void backgroundMenuAsked(QPoint globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FileListModel* _model;
    bool _rightButtonDown = false;
    int _pressedRow = -1;
};

// The picture of an entry's drawing.
enum class AppIcon;
AppIcon appIconOf(FileIcon icon);
