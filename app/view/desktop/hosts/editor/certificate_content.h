#pragma once
// The host editor's "证书管理" tab: the stored private keys with their lengths, deleted at
// once, added and edited in dialogs. The key text is stored as pasted; nothing here reads
// it as a key, so a bad one shows only when a host connects with it.

#include <QWidget>

#include <memory>

class CertificateModel;
class CertificateServiceLogic;
class QToolButton;
class QVBoxLayout;

class CertificateContent : public QWidget {
    Q_OBJECT
public:
    explicit CertificateContent(QWidget* parent = nullptr);

    QToolButton* addButton() const { return _addButton; }

    void _showAddCertificateDialog();
    void _showEditCertificateDialog(const std::shared_ptr<CertificateModel>& key);

private:
    void buildRows();

    std::shared_ptr<CertificateServiceLogic> _certificateServiceLogic;
    QToolButton* _addButton;
    QVBoxLayout* _rows;
};
