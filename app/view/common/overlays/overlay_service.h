#pragma once
// Views laid over the whole window, above its pages, the side menu, the AI panel and every
// open dialog: the update card is one. Entries stack in the order they were shown, the last
// one on top, and stay on top of whatever dialog opens after them; only the transient
// notices (toasts, snack bars) may lie above them.

#include <QList>
#include <QPointer>
#include <QWidget>

class FullScreenOverlayWidget;

class OverlayService {
public:
    using Entry = QPointer<FullScreenOverlayWidget>;

    // The card's size and corners.
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 450;
    static constexpr int kCornerRadius = 10;

    // Lays `content` (taken over) on a new overlay over `host`'s window and appends its entry;
    // a press on the overlay's layer removes that entry.
    static void showOverlay(QWidget* host, QWidget* content);
    // Takes the entry away at once, without a fade.
    static void removeOverlay(const Entry& entry);
    // The entries shown and not yet removed, in the order they were shown.
    static const QList<Entry>& overlayEntries();
};
