#pragma once
// One cloud backup in the restore dialog: "备份时间: " and its time, the numbers of hosts,
// commands and notes and the size from its summary, and a download button that restores
// it. A summary that is not a JSON object, or a figure it lacks or holds as anything but an
// integer, shows "-" in that figure's place.

#include "core/model/replies/syn_v2.h"

#include <QFrame>

class QToolButton;

class CloudCard : public QFrame {
    Q_OBJECT
public:
    explicit CloudCard(const SynV2& backup, QWidget* parent = nullptr);

    const QString& backupId() const { return _backupId; }
    QToolButton* downloadButton() const { return _downloadButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _backupId;
    QToolButton* _downloadButton;
};
