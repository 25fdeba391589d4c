/*
 * Each function turns one old JSON object into a current record, reading its fields before it
 * builds the model, so a field that cannot be read throws and no half-filled record comes out.
 * readOldList catches that exception and skips the one object. Several fields are read with their
 * result dropped: those calls are there to check the object. Status and version numbers of the new
 * records are set here and not taken from the old ones.
 */
#include "core/import/old_records.h"

#include "core/common/util/color_util.h"
#include "core/model/fields/json_fields.h"

#include <QUuid>

#include <cstdint>

namespace {

QString idOf(const OrderedJson& old) {
    // The old id is kept where there is one, since other records refer to it. An entry without one
    // gets a random id, different at each reading, so importing it twice would give two records;
    // the import flag prevents that.
    return optString(old, "uuid").value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Every old record carries these; the current records keep none of them, but a mistyped
// one makes the object unreadable as it did for the earlier version.
void checkBookkeeping(const OrderedJson& old) {
    optInt(old, "timestamp");
    optBool(old, "isSyn");
    optInt(old, "version");
}

QString withUnixLineEnds(const QString& text) {
    // Trimming also takes the final line end and any leading blanks. A CR without an LF after it
    // stays.
    QString result = text.trimmed();
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

}  // namespace

std::shared_ptr<GroupModel> groupFromOld(const OrderedJson& group) {
    const QString name = reqString(group, "name");
    // Held in 64 bits, then masked to the low 32: -16777216 becomes 0xFF000000, opaque black with
    // its alpha kept.
    const int64_t color = reqInt(group, "color");
    // Checked and dropped: an object without a usable count is skipped, yet the new group starts
    // with hostNum 0.
    reqInt(group, "hostCount");
    optDateTime(group, "lastTime");
    checkBookkeeping(group);
    // The earlier version kept colours as a signed 32-bit ARGB integer.
    const QColor argb = QColor::fromRgba(static_cast<QRgb>(color & 0xFFFFFFFF));
    auto model = std::make_shared<GroupModel>(idOf(group), name, argbText(argb));
    model->syncStatus = 0;
    model->version = 1;
    model->hostNum = 0;
    return model;
}

std::shared_ptr<CertificateModel> certificateFromOld(const OrderedJson& secureItem) {
    const QString id = idOf(secureItem);
    const QString name = reqString(secureItem, "name");
    reqString(secureItem, "type");
    reqInt(secureItem, "length");
    const QString privateKey = reqString(secureItem, "privateKey");
    const QString password = reqString(secureItem, "privateKeyPassword");
    checkBookkeeping(secureItem);
    // The length counts the key text as it was stored, before clean-up, and the old "length" is
    // ignored. For "a\r\nb\r\n" it is 6, while the text kept is "a\nb" with 3 characters.
    auto model = std::make_shared<CertificateModel>(id, name, privateKey.size(),
                                                    withUnixLineEnds(privateKey), password);
    model->version = 1;
    return model;
}

// Host, port and user name are required. Of the optional fields, a missing group becomes
// "default", a missing password the empty text and a missing name the host; a name that is present
// but empty stays empty.
std::shared_ptr<HostModel> hostFromOld(const OrderedJson& sshAccount) {
    const QString host = reqString(sshAccount, "host");
    const int64_t port = reqInt(sshAccount, "port");
    const QString username = reqString(sshAccount, "username");
    const std::optional<QString> password = optString(sshAccount, "password");
    const std::optional<QString> keyPath = optString(sshAccount, "keyPath");
    const std::optional<QString> name = optString(sshAccount, "name");
    const std::optional<QString> remark = optString(sshAccount, "remark");
    const std::optional<QString> group = optString(sshAccount, "group");
    optDateTime(sshAccount, "lastTime");
    optInt(sshAccount, "syncStatus");
    optBool(sshAccount, "keyBoard");
    checkBookkeeping(sshAccount);

    // An empty keyPath means the same as none, so "" gives a password login without a certificate
    // id.
    const bool byKey = keyPath && !keyPath->isEmpty();
    auto model = std::make_shared<HostModel>(
        idOf(sshAccount), host, port, group.value_or(QStringLiteral("default")), username,
        password.value_or(QString()), name.value_or(host), remark,
        byKey ? LoginKind::PrivateKey : LoginKind::Password, QStringLiteral("utf-8"));
    model->syncStatus = 0;
    // The value of keyPath is taken over as the certificate's id, which is why certificateFromOld
    // must keep the old uuid: with a new one this link would point nowhere. The password read
    // above is kept for either kind of login.
    model->certificateId = byKey ? keyPath : std::nullopt;
    model->version = 1;
    model->connectStatus = 0;
    return model;
}

std::shared_ptr<CommandGroupModel> commandGroupFromOld(const OrderedJson& commandFolder,
                                                       const QString& importTime) {
    const QString id = idOf(commandFolder);
    const QString name = reqString(commandFolder, "name");
    checkBookkeeping(commandFolder);
    // The old folder brings no time of its own here, so the caller's import time is used.
    auto model = std::make_shared<CommandGroupModel>(id, name, importTime);
    model->version = 1;
    model->syncStatus = 0;
    return model;
}

std::shared_ptr<CommandModel> commandFromOld(const OrderedJson& command,
                                             const QString& importTime) {
    const QString id = idOf(command);
    const QString name = reqString(command, "name");
    const QString statement = reqString(command, "statement");
    // Only checked; the parameters themselves come from parsing the statement, so they cannot
    // disagree with its text.
    reqInt(command, "parameterCount");
    // A command without a folder goes to the root group. One with a folderId keeps it, which
    // matches its folder because idOf preserves the folder's uuid.
    const QString folderId = optString(command, "folderId").value_or(kRootCommandGroupId);
    checkBookkeeping(command);
    auto model = std::make_shared<CommandModel>(
        id, name, statement, CommandModel::parseCodeParams(statement), importTime, folderId);
    model->version = 1;
    model->syncStatus = 0;
    model->share = 0;
    return model;
}
