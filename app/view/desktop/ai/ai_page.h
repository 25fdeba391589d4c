#pragma once
// The AI chat, the content of the side menu's AI panel: the conversation from the greeting
// on, and the input line below it. A question comes from the input line (Enter) or from
// AiState::question; each is sent alone to the service, and its answer streams into the
// bubble that the question added, whatever was asked after it. The conversation is kept
// for the life of the page (the panel's, which is the process's) and never stored.

#include "core/http/sse_client.h"
#include "view/desktop/ai/ai_message_item.h"

#include <QList>
#include <QPropertyAnimation>
#include <QWidget>

#include <memory>

class AiState;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class AiPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollDelayMilliseconds = 100;
    static constexpr int kScrollMilliseconds = 300;

    explicit AiPage(QWidget* parent = nullptr);

    // Adds the question and an empty answer bubble, and streams the answer into it.
    void sendMessage(const QString& question);

    QList<AiMessage> messages() const;
    const QList<AiMessageItem*>& items() const { return _items; }
    QLineEdit* input() const { return _input; }
    QScrollArea* messageList() const { return _list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void addMessage(AiMessage message);
    void appendEvent(AiMessageItem* bubble, const QString& data, bool startsResponse);
    void scrollToBottom();
    void fitItems();
    void applyTheme();

    std::shared_ptr<AiState> _aiState;
    QScrollArea* _list;
    QVBoxLayout* _listLayout;
    QWidget* _inputBox;
    QLineEdit* _input;
    QList<AiMessageItem*> _items;
    QPropertyAnimation _scroll;
    SseClient _client;
};
