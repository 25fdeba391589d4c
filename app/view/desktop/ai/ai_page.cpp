/*
 * Runs the chat: a question, typed or taken from the shared state, becomes two items, the question
 * and an empty answer, and a stream from the client fills the answer. Each event re-renders its
 * bubble and schedules a scroll to the end. Items are kept twice, in the layout for display and in
 * _items for order and access, and addMessage updates both. Bubble widths follow the viewport
 * through the event filter. The constructor needs the list and its layout in place before it adds
 * the greeting.
 */
#include "view/desktop/ai/ai_page.h"

#include "common/timer_source.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"
#include "core/http/service_address.h"
#include "view/common/theme/easing.h"
#include "view/desktop/ai/ai_logic.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kListMargin = 10;
constexpr int kInputHeight = 45;
constexpr int kInputMargin = 10;
constexpr int kInputRadius = 10;
constexpr int kInputPixelSize = 14;
constexpr double kBubbleShareOfWindow = 0.7;

const QString& greeting() {
    static const QString text = QStringLiteral("欢迎使用 Korvane 大模型！我可以帮您解答问题。");
    return text;
}

}  // namespace

AiPage::AiPage(QWidget* parent)
    : QWidget(parent),
      _aiState(InstanceRegistry::findOrPut<AiLogic>()->state),
      _list(new QScrollArea(this)),
      _listLayout(nullptr),
      _inputBox(new QWidget(this)),
      _input(new QLineEdit(_inputBox)),
      _client(serviceBaseAddress()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _list->setObjectName(QStringLiteral("aiMessageList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(_list);
    content->setObjectName(QStringLiteral("aiMessages"));
    _listLayout = new QVBoxLayout(content);
    _listLayout->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    _listLayout->setSpacing(0);
    // This stretch has to stay the last item of the layout, since addMessage inserts just before
    // it.
    _listLayout->addStretch(1);
    _list->setWidget(content);
    // The page is transparent: the panel's frosted glass shows through.
    content->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    // The viewport, not the page, is watched: its width is what the bubbles have, and it also
    // changes when the vertical scroll bar appears.
    _list->viewport()->installEventFilter(this);
    column->addWidget(_list, 1);

    _inputBox->setObjectName(QStringLiteral("aiInputBox"));
    _inputBox->setAttribute(Qt::WA_StyledBackground);
    _inputBox->setFixedHeight(kInputHeight);
    auto* inputLayout = new QVBoxLayout(_inputBox);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    _input->setObjectName(QStringLiteral("aiInput"));
    _input->setPlaceholderText(QStringLiteral("请输入您的问题"));
    _input->setFrame(false);
    inputLayout->addWidget(_input);
    auto* inputRow = new QVBoxLayout;
    inputRow->setContentsMargins(kInputMargin, kInputMargin, kInputMargin, kInputMargin);
    inputRow->addWidget(_inputBox);
    column->addLayout(inputRow);
    connect(_input, &QLineEdit::returnPressed, this, &AiPage::submit);

    // The animation drives the scroll bar's value; its start and end are set anew for each run in
    // scrollToBottom.
    _scroll.setTargetObject(_list->verticalScrollBar());
    _scroll.setPropertyName("value");
    _scroll.setDuration(kScrollMilliseconds);
    _scroll.setEasingCurve(easeOutCurve());

    applyTheme();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &AiPage::applyTheme);
    addMessage({QStringLiteral("ai"), greeting()});
    // Every new value that is not empty, white space alone included; an equal value is no
    // change and asks nothing.
    connect(&_aiState->question, &ObservableSignal::changed, this, [this] {
        const QString question = _aiState->question.get();
        if (!question.isEmpty()) {
            sendMessage(question);
        }
    });
    // A page built while a question is being asked (the menu builds the panel for the
    // first one) comes too late for that change: it asks the question itself.
    if (const QString asked = _aiState->question.get(); !asked.isEmpty()) {
        sendMessage(asked);
    }
}

void AiPage::sendMessage(const QString& question) {
    addMessage({QStringLiteral("user"), question});
    addMessage({QStringLiteral("ai"), QString()});
    // The answer was added last, so this is its item; swapping the two calls above would stream
    // the answer into the question's bubble. The pointer is captured for each question, which
    // keeps answers apart when several arrive at once.
    AiMessageItem* bubble = _items.last();
    SseStream* stream = _client.ask(question);
    // With the bubble as the context object, Qt drops the connection when the bubble is destroyed,
    // so the captured pointer is not used after that.
    connect(stream, &SseStream::eventReceived, bubble,
            [this, bubble](const QString& data, bool startsResponse) {
                appendEvent(bubble, data, startsResponse);
            });
}

QList<AiMessage> AiPage::messages() const {
    QList<AiMessage> messages;
    for (const AiMessageItem* item : _items) {
        messages.append(item->message());
    }
    return messages;
}

// Trimming serves only the test: a line of spaces is ignored and stays in the field, while " hi "
// is sent with its spaces.
void AiPage::submit() {
    const QString text = _input->text();
    if (text.trimmed().isEmpty()) {
        return;
    }
    _input->clear();
    sendMessage(text);
}

void AiPage::addMessage(AiMessage message) {
    auto* item = new AiMessageItem(std::move(message), _list->widget());
    // Before the stretch that keeps the messages at the top.
    _listLayout->insertWidget(_listLayout->count() - 1, item);
    _items.append(item);
    // A new item's maximum bubble width is 0 until it is fitted here.
    fitItems();
}

void AiPage::appendEvent(AiMessageItem* bubble, const QString& data, bool startsResponse) {
    // A response after a broken one answers the question anew: its text replaces what the
    // broken one had delivered instead of following it.
    bubble->setText(startsResponse ? data : bubble->message().message + data);
    scrollToBottom();
}

void AiPage::scrollToBottom() {
    // The delay gives the layout time to take in the bubble's new height. The bar's maximum is
    // therefore read inside the callback; read now, it could still be that of the shorter content
    // and the scroll would stop early.
    TimerSource::singleShot(std::chrono::milliseconds(kScrollDelayMilliseconds), this, [this] {
        QScrollBar* bar = _list->verticalScrollBar();
        // Chunks may come faster than the 300 ms a scroll lasts, so a running scroll is stopped
        // and the next starts from where the bar stands now.
        _scroll.stop();
        _scroll.setStartValue(bar->value());
        _scroll.setEndValue(bar->maximum());
        _scroll.start();
    });
}

// Gives every item the smaller of the room in the list and 70 % of the window's width. With a
// viewport of 400 and a window of 1000 that is min(380, 700) = 380; with a window of 500 it is
// 350. A viewport narrower than the margins gives a negative value, which the item's own lower
// limit absorbs.
void AiPage::fitItems() {
    const int available = _list->viewport()->width() - 2 * kListMargin;
    const int widest =
        std::min(available, static_cast<int>(kBubbleShareOfWindow * window()->width()));
    for (AiMessageItem* item : _items) {
        item->setMaximumBubbleWidth(widest);
    }
}

bool AiPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list->viewport() && event->type() == QEvent::Resize) {
        fitItems();
    }
    // The event is only observed; returning true would keep the resize from the scroll area.
    return false;
}

void AiPage::applyTheme() {
    const AppTheme theme = currentAppTheme();
    const QColor box = adjustColorBrightness(theme.scaffoldBackground, 0.8);
    // The selector names the box by its object name, so the background and radius do not pass to
    // the line edit inside. HexArgb writes the colour as #AARRGGBB, a form Qt style sheets read.
    _inputBox->setStyleSheet(QStringLiteral("#aiInputBox { background-color: %1; border-radius: "
                                            "%2px; }")
                                 .arg(box.name(QColor::HexArgb))
                                 .arg(kInputRadius));
    _input->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0px; background: "
                                         "transparent; font-size: %1px; }")
                              .arg(kInputPixelSize));
}
