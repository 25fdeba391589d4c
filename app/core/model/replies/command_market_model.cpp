/*
 * Builds a market entry from one JSON object and renders an entry as a single line of text.
 * Reading stops at the first key that fails, and the half-filled entry is lost with the exception,
 * so a caller gets a complete entry or none.
 */
#include "core/model/replies/command_market_model.h"

CommandMarketModel CommandMarketModel::fromJson(const OrderedJson& json) {
    // Read in the reply's documented key order, so the first bad key is the one named.
    CommandMarketModel entry;
    entry.id = reqString(json, "id");
    entry.parentId = reqInt(json, "parentId");
    // A missing or null userId ends up as 0 and can't be told from a 0 that was sent; title and
    // remark lose the same distinction against the empty text.
    entry.userId = optInt(json, "userId").value_or(0);
    entry.classId = reqInt(json, "classId");
    entry.title = optString(json, "title").value_or(QString());
    entry.remark = optString(json, "remark").value_or(QString());
    entry.content = reqString(json, "content");
    entry.share = reqInt(json, "share");
    entry.score = reqInt(json, "score");
    entry.useNum = reqInt(json, "useNum");
    entry.likeNum = reqInt(json, "likeNum");
    entry.createTime = reqString(json, "createTime");
    entry.updateTime = reqString(json, "updateTime");
    entry.deleted = reqInt(json, "deleted");
    entry.commandClassName = reqString(json, "commandClassName");
    entry.like = reqBool(json, "like");
    entry.use = reqBool(json, "use");
    entry.myself = reqBool(json, "myself");
    entry.userName = reqString(json, "userName");
    entry.syncCommandId = reqString(json, "syncCommandId");
    return entry;
}

// The flags come out as myself, use, like, which is the order of the members and the reverse of
// the order fromJson reads them in. Texts are inserted in full and unescaped, so a title
// containing ", remark: " looks like another field.
QString CommandMarketModel::toString() const {
    // Spells the flags as words, since QString::number would give digits.
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("CommandMarketModel{id: ") + id + QStringLiteral(", parentId: ") +
           QString::number(parentId) + QStringLiteral(", userId: ") + QString::number(userId) +
           QStringLiteral(", classId: ") + QString::number(classId) + QStringLiteral(", title: ") +
           title + QStringLiteral(", remark: ") + remark + QStringLiteral(", content: ") + content +
           QStringLiteral(", share: ") + QString::number(share) + QStringLiteral(", score: ") +
           QString::number(score) + QStringLiteral(", useNum: ") + QString::number(useNum) +
           QStringLiteral(", likeNum: ") + QString::number(likeNum) +
           QStringLiteral(", createTime: ") + createTime + QStringLiteral(", updateTime: ") +
           updateTime + QStringLiteral(", deleted: ") + QString::number(deleted) +
           QStringLiteral(", commandClassName: ") + commandClassName +
           QStringLiteral(", myself: ") + flag(myself) + QStringLiteral(", use: ") + flag(use) +
           QStringLiteral(", like: ") + flag(like) + QStringLiteral(", userName: ") + userName +
           QStringLiteral("}");
}
