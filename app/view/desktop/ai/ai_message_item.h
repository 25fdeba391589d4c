#pragma once
// One message of the AI chat: its avatar (a person on green at the right for a question, a
// robot on blue at the left for an answer), and below it the bubble with the message as
// Markdown, selectable, as wide as its text needs and at most as wide as it is allowed.

#include <QString>
#include <QWidget>

class MarkdownView;

struct AiMessage {
    QString role;  // "user" for a question, "ai" for an answer or the greeting
    QString message;

    bool operator==(const AiMessage&) const = default;
};

class AiMessageItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarRadius = 15;

    AiMessageItem(AiMessage message, QWidget* parent = nullptr);

    const AiMessage& message() const { return _message; }
    bool isQuestion() const;
    void setText(const QString& text);
    // The widest the bubble may be.
    void setMaximumBubbleWidth(int width);

    QWidget* avatar() const { return _avatar; }
    QWidget* bubble() const { return _bubble; }

private:
    void applyTheme();
    void fitBubble();

    AiMessage _message;
    int _maximumBubbleWidth = 0;
    QWidget* _avatar;
    QWidget* _bubble;
    MarkdownView* _text;
};
