#pragma once
// The settings page (route "/setting"), built anew at every visit: one card per group of
// settings ("杂项" is kept off the page), each setting as a tile with the control its type
// asks for, then the highlight rules, the community QR codes, the partners and the
// software version with the update check. A change is stored at once; the tiles show what
// the store holds, redrawn when the settings, the partners or the theme change.

#include "core/common/observable.h"
#include "core/model/records/config_item.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class ConfigServiceLogic;
class ConfigsLogic;
class QScrollArea;
class QVBoxLayout;

class ConfigsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigsPage(QWidget* parent = nullptr);
    ~ConfigsPage() override;

    // The families the two font previews show; "NONE" until their settings are read.
    Observable<QString> fontFamily{QStringLiteral("NONE")};
    Observable<QString> fontFamilyTerm{QStringLiteral("NONE")};

    QCoro::Task<> loadFontFamily();
    QCoro::Task<> loadFontFamilyTerm();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _build();
    QWidget* _configCard(const QString& group, const QList<std::shared_ptr<ConfigItem>>& items);
    QWidget* _tile(const std::shared_ptr<ConfigItem>& item);
    QWidget* _buildConfigSubtitle(const ConfigItem& item);
    QWidget* _buildConfigTrailing(const std::shared_ptr<ConfigItem>& item);
    QWidget* _fontFamilyPreView(int kind);
    QWidget* _highlightSection();
    QWidget* _qrCodeSection();
    QWidget* _friendsSection();
    QWidget* _versionSection();
    void _fillQrCodes(QWidget* row);

    void _store(const QString& name, vesk::Value value);
    void _changeOption(const ConfigItem& item, int64_t id);
    QCoro::Task<> _showTextDialog(std::shared_ptr<ConfigItem> item);
    QCoro::Task<> _showNumberDialog(std::shared_ptr<ConfigItem> item);
    QCoro::Task<> _loadFontChoice(QString name, Observable<QString>* family);

    std::shared_ptr<ConfigServiceLogic> _configServiceLogic;
    std::shared_ptr<ConfigsLogic> _configsLogic;
    QScrollArea* _scroll;
};
