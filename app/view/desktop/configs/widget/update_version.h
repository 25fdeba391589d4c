#pragma once
// The update card: a downloaded release offered on the full-screen overlay. It is always
// dark, in both themes. Its buttons act on the topmost card: "取消" closes it, "跳过" stores
// the release as skipped and closes it, "安装" closes it and starts the installer. Release
// notes too long for the card scroll on their own, so the buttons stay in reach.

#include "common/ui_feedback.h"

#include <QWidget>

#include <memory>

class ActiveStatusServiceLogic;

class UpdateVersion : public QWidget {
    Q_OBJECT
public:
    // Registers the activity record's service when it is missing.
    explicit UpdateVersion(UpdateOffer offer, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _cancel();
    void _skip();
    void _install();

    UpdateOffer _offer;
    std::shared_ptr<ActiveStatusServiceLogic> _activeStatusService;
};
