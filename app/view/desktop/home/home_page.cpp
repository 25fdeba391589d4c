#include "view/desktop/home/home_page.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/http/http_service.h"
#include "core/i18n/messages.h"
#include "core/logic/writes_under_way.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/home/caption_buttons.h"
#include "view/desktop/home/drag_strip.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/home/resize_border.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/seams/frame_seams.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>

namespace {

// How long the close waits for records still on their way to their boxes.
constexpr std::chrono::seconds kWritesBound{10};

}  // namespace

HomePage::HomePage(QWidget* parent)
    : QWidget(parent),
      _index(new IndexPage(this)),
      _border(std::make_unique<ResizeBorder>(this)),
      _captions(new CaptionButtons(this)) {
    InstanceRegistry::findOrPut<HomeLogic>();
    // Children stack in the order they were made: the main layout, the resize border, the
    // caption buttons; overlays made later lie above them all.
    _strip = new DragStrip(this);
    _strip->exclude(_captions);
    for (QWidget* handle : findChildren<ResizeHandle*>()) {
        _strip->exclude(handle);
    }
    setOverlayHost(this);
    // The window holds the focus at the start, not the first text field that wants it. It
    // takes no focus from a click, though: a click on a button that takes no keyboard (a
    // note's toolbar, the terminal's status row) looks up the parents for one that does,
    // and would end here, taking the keys from the text or terminal the user types into.
    setFocusPolicy(Qt::NoFocus);
    setFocus();
}

HomePage::~HomePage() = default;

void HomePage::resizeEvent(QResizeEvent*) {
    _index->setGeometry(rect());
    _border->place();
    _captions->move(width() - _captions->width(), 0);
}

void HomePage::changeEvent(QEvent* event) {
    // Focus and the maximised state change how the caption draws.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void HomePage::closeEvent(QCloseEvent* event) {
    event->ignore();
    runDetached(onWindowClose());
}

QCoro::Task<> HomePage::onWindowClose() {
    if (_closing) {
        co_return;
    }
    _closing = true;
    QPointer<HomePage> self(this);
    const bool quit = co_await UiFeedback::current().confirm(
        translate(QStringLiteral("确定要退出Korvane吗?")), QString(),
        translate(QStringLiteral("确定")), translate(QStringLiteral("取消")), AcceptStyle::Plain);
    if (self) {
        self->_closing = false;
    }
    if (quit) {
        // An open note editor is left as its back arrow would leave it, before the last
        // sync reads the boxes.
        if (const auto notes = InstanceRegistry::find<NotesLogic>()) {
            co_await awaitReportingFailure(notes->storeOpenNote());
        }
        co_await endAfterLastSync();
    }
}

QCoro::Task<> endAfterLastSync() {
    // A record saved just before the close may still wait on the secret store: it lands
    // before the last sync reads the boxes and before the process ends.
    co_await WritesUnderWay::drained(kWritesBound);
    if (const auto sync = FrameSeams::lastSyncBeforeClose()) {
        try {
            co_await sync();
        } catch (...) {
            // A failed last sync still ends the process.
        }
    }
    // Nothing will read a reply from here on (the start notice, an update check): ending the
    // requests lets the coroutines that await them finish instead of being cut off mid-wait.
    if (const auto http = InstanceRegistry::find<HttpService>()) {
        http->client().abortAll();
    }
    QCoreApplication::exit(0);
}
