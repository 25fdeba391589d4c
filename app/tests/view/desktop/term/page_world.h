#pragma once
// The terminal page in a window as the page area shows it: the navigator on "/term", with
// the settings and the key bindings loaded as start-up leaves them. The window is the
// overlay host, so dialogs, menus and the quick-connect panel open over it.

#include "pane_world.h"

#include <memory>

class IndexNavigator;
class TermPage;

class PageWorld : public PaneWorld {
protected:
    void TearDown() override;

    // A window of that size showing "/term".
    void showPage(QSize size = QSize(1400, 900));
    void navigate(const QString& route);
    // The page the navigator shows now, or null when it is another one.
    TermPage* page() const;
    // A tab whose connect fails at once (nothing listens on its port).
    std::shared_ptr<TermModel> refusedTab(PaneSide pane = PaneSide::Left,
                                          const QString& hostName = QStringLiteral("refused"));
    // The chip of a tab, and a real click on it (`button` Left or Right).
    QWidget* chip(const QString& id) const;
    void clickChip(const QString& id, Qt::MouseButton button = Qt::LeftButton);
    // The pointer moved onto the chip, which then shows its close button.
    void hoverChip(const QString& id);

    IndexNavigator* navigator = nullptr;
};
