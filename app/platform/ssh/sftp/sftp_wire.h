#pragma once
// The SFTP version 3 wire format (draft-ietf-secsh-filexfer-02), as far as the client uses it.
//
//   packet    uint32 length | byte type | payload (length counts type and payload)
//   request   uint32 id | arguments             reply   uint32 id | result
//   string    uint32 length | bytes             uint64  big-endian, as all integers
//   attrs     uint32 flags | [uint64 size]        SIZE        0x00000001
//                          | [uint32 uid, gid]     UIDGID      0x00000002
//                          | [uint32 permissions]  PERMISSIONS 0x00000004
//                          | [uint32 atime, mtime] ACMODTIME   0x00000008
//                          | [uint32 n, n × (string, string)]  EXTENDED 0x80000000
//
// Readers throw SshError (kind Sftp) on a packet that ends early; the engine then gives up
// the session, as nothing after a malformed packet can be trusted.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sftp {

enum PacketType : std::uint8_t {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Read = 5,
    Write = 6,
    Lstat = 7,
    Fstat = 8,
    Fsetstat = 10,
    Opendir = 11,
    Readdir = 12,
    Remove = 13,
    Mkdir = 14,
    Rmdir = 15,
    Realpath = 16,
    Stat = 17,
    Rename = 18,
    Extended = 200,
    Status = 101,
    Handle = 102,
    Data = 103,
    Name = 104,
    Attrs = 105,
};

enum OpenFlag : std::uint32_t {
    OpenRead = 0x01,
    OpenWrite = 0x02,
    OpenCreate = 0x08,
    OpenTruncate = 0x10,
    OpenExclusive = 0x20,
};

enum StatusCode : std::uint32_t {
    Ok = 0,
    EndOfFile = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    BadMessage = 5,
    OpUnsupported = 8,
};

constexpr std::uint32_t kProtocolVersion = 3;

// OpenSSH's rename that replaces an existing target in one step (rename(2)); the version 3
// rename refuses an existing target.
inline constexpr char kPosixRename[] = "posix-rename@openssh.com";

}  // namespace sftp

// What a server tells of a file; absent fields were not sent.
struct SftpAttributes {
    std::optional<quint64> size;
    std::optional<quint32> uid;
    std::optional<quint32> gid;
    std::optional<quint32> permissions;
    std::optional<qint64> accessTime;    // seconds since 1970-01-01 UTC
    std::optional<qint64> modifiedTime;  // seconds since 1970-01-01 UTC

    // The permission bits carry the directory file type (S_IFDIR).
    bool isDirectory() const { return permissions && (*permissions & 0xF000) == 0x4000; }
    bool isSymbolicLink() const { return permissions && (*permissions & 0xF000) == 0xA000; }
};

class SftpWriter {
public:
    // Starts a packet of `type`; finish() sets its length.
    explicit SftpWriter(sftp::PacketType type);
    SftpWriter& u32(std::uint32_t value);
    SftpWriter& u64(std::uint64_t value);
    SftpWriter& string(const QByteArray& bytes);
    SftpWriter& emptyAttributes();
    // Attributes that carry the permission bits alone.
    SftpWriter& permissionAttributes(std::uint32_t permissions);
    QByteArray finish();

private:
    QByteArray _bytes;
};

class SftpReader {
public:
    explicit SftpReader(QByteArray payload);
    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    QByteArray string();
    // The same without a copy, valid while the reader lives.
    QByteArrayView stringView();
    SftpAttributes attributes();
    bool atEnd() const { return _position == _bytes.size(); }

private:
    const char* take(qsizetype count);

    QByteArray _bytes;
    qsizetype _position = 0;
};

// The length of the first whole packet in `buffer` (its 4-byte length included), or 0
// while it is incomplete.
qsizetype completePacketLength(QByteArrayView buffer);

QString statusText(std::uint32_t code);
