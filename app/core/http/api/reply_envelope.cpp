/*
 * Judges a reply and finds its message, accepting an absent or non-object reply in both.
 */
#include "core/http/api/reply_envelope.h"

bool isSuccessReply(const std::optional<OrderedJson>& reply) {
    return reply && reply->is_object() && reply->value("success", OrderedJson()) == true;
}

QString replyMessage(const std::optional<OrderedJson>& reply) {
    if (reply && reply->is_object()) {
        const auto message = reply->find("message");
        // An empty text still counts as a message.
        if (message != reply->end() && message->is_string()) {
            return jsonToQString(*message);
        }
    }
    return QStringLiteral("请稍后重试");
}
