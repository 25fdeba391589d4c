#include "view/common/overlays/overlay_service.h"

#include "view/common/notices/timed_notice.h"
#include "view/common/overlays/full_screen_overlay_widget.h"

#include <QEvent>
#include <QTimer>

#include <memory>

namespace {

QList<OverlayService::Entry>& entries() {
    static QList<OverlayService::Entry> shown;
    return shown;
}

// Puts the entries back on top, in their order, when something else has been laid over the
// window since; the transient notices go above them again.
void restack(QWidget* window) {
    for (const OverlayService::Entry& entry : entries()) {
        if (entry && entry->parentWidget() == window) {
            entry->raise();
        }
    }
    for (QObject* child : window->children()) {
        if (auto* notice = qobject_cast<TimedNotice*>(child)) {
            notice->raise();
        }
    }
}

// Watches a window that holds overlays for children laid over it later.
class StackKeeper final : public QObject {
public:
    explicit StackKeeper(QWidget* window) : QObject(window), _window(window) {
        setObjectName(kName);
        window->installEventFilter(this);
    }

    static void watch(QWidget* window) {
        if (window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) == nullptr) {
            new StackKeeper(window);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _window && event->type() == QEvent::ChildAdded) {
            // The new child is still being built, and raises itself when it is done.
            QTimer::singleShot(0, this, [this] { restack(_window); });
        }
        return false;
    }

private:
    static inline const QString kName = QStringLiteral("overlayStackKeeper");

    QWidget* _window;
};

}  // namespace

void OverlayService::showOverlay(QWidget* host, QWidget* content) {
    if (host == nullptr) {
        delete content;
        return;
    }
    QWidget* window = host->window();
    StackKeeper::watch(window);
    // The layer closes its own overlay, whichever lies on top.
    auto own = std::make_shared<Entry>();
    auto* overlay = new FullScreenOverlayWidget(
        window, content, [own] { removeOverlay(*own); }, kWidth, kHeight, kCornerRadius);
    *own = overlay;
    entries().append(*own);
}

void OverlayService::removeOverlay(const Entry& entry) {
    entries().removeAll(entry);
    if (entry) {
        entry->hide();
        entry->deleteLater();
    }
}

const QList<OverlayService::Entry>& OverlayService::overlayEntries() {
    // An overlay whose window went away is no entry any more.
    entries().removeAll(Entry());
    return entries();
}
