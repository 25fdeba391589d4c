#pragma once
// The service reply envelope as the account screens read it: a request succeeded only when
// its reply's "success" is the boolean true, and a refusal explains itself in "message".

#include "core/common/json.h"

#include <QString>

#include <optional>

bool isSuccessReply(const std::optional<OrderedJson>& reply);
// The reply's "message" text word for word, or "请稍后重试" when it carries none.
QString replyMessage(const std::optional<OrderedJson>& reply);
