/*
 * Builds and parses SFTP packets as plain byte buffers, without touching a channel. A writer
 * appends fields in call order and finish() completes the packet. On the way in,
 * completePacketLength() finds where a packet ends in the stream, and a reader then walks its
 * bytes from front to back, throwing SshError when a field runs past the end.
 */
#include "platform/ssh/sftp/sftp_wire.h"

#include "platform/ssh/ssh_error.h"

#include <QtEndian>

namespace {

constexpr std::uint32_t kAttrSize = 0x00000001;
constexpr std::uint32_t kAttrUidGid = 0x00000002;
constexpr std::uint32_t kAttrPermissions = 0x00000004;
constexpr std::uint32_t kAttrTimes = 0x00000008;
constexpr std::uint32_t kAttrExtended = 0x80000000;

// A packet longer than this is taken for garbage rather than waited for.
constexpr std::uint32_t kMaximumPacket = 16 * 1024 * 1024;

}  // namespace

SftpWriter::SftpWriter(sftp::PacketType type) {
    // Holds the place of the length, which finish() fills in once the size is known.
    _bytes.append(4, '\0');
    _bytes.append(char(type));
}

SftpWriter& SftpWriter::u32(std::uint32_t value) {
    char raw[4];
    qToBigEndian(value, raw);
    _bytes.append(raw, 4);
    return *this;
}

SftpWriter& SftpWriter::u64(std::uint64_t value) {
    char raw[8];
    qToBigEndian(value, raw);
    _bytes.append(raw, 8);
    return *this;
}

SftpWriter& SftpWriter::string(const QByteArray& bytes) {
    u32(std::uint32_t(bytes.size()));
    _bytes.append(bytes);
    return *this;
}

SftpWriter& SftpWriter::emptyAttributes() {
    return u32(0);
}

SftpWriter& SftpWriter::permissionAttributes(std::uint32_t permissions) {
    return u32(kAttrPermissions).u32(permissions);
}

// The length leaves out its own four bytes: a type and one u32 make 9 bytes in the buffer and a
// length of 5. The buffer is moved out, so a writer serves for one packet.
QByteArray SftpWriter::finish() {
    qToBigEndian(std::uint32_t(_bytes.size() - 4), _bytes.data());
    return std::move(_bytes);
}

SftpReader::SftpReader(QByteArray payload) : _bytes(std::move(payload)) {}

const char* SftpReader::take(qsizetype count) {
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow. The position stays put when this throws.
    if (count < 0 || _bytes.size() - _position < count) {
        throw SshError(SshError::Kind::Sftp,
                       QStringLiteral("The server sent a broken SFTP packet"));
    }
    const char* at = _bytes.constData() + _position;
    _position += count;
    return at;
}

std::uint8_t SftpReader::u8() {
    return std::uint8_t(*take(1));
}

std::uint32_t SftpReader::u32() {
    return qFromBigEndian<std::uint32_t>(take(4));
}

std::uint64_t SftpReader::u64() {
    return qFromBigEndian<std::uint64_t>(take(8));
}

QByteArray SftpReader::string() {
    return stringView().toByteArray();
}

// The view points into the reader's own buffer. The bytes 00 00 00 02 61 62 give a view of two
// bytes and move the position by six.
QByteArrayView SftpReader::stringView() {
    const std::uint32_t length = u32();
    const char* at = take(qsizetype(length));
    return QByteArrayView(at, qsizetype(length));
}

SftpAttributes SftpReader::attributes() {
    SftpAttributes attributes;
    // The fields carry no tags: the flags alone tell which follow, so these tests must keep the
    // wire order.
    const std::uint32_t flags = u32();
    if (flags & kAttrSize) {
        attributes.size = u64();
    }
    if (flags & kAttrUidGid) {
        attributes.uid = u32();
        attributes.gid = u32();
    }
    if (flags & kAttrPermissions) {
        attributes.permissions = u32();
    }
    if (flags & kAttrTimes) {
        attributes.accessTime = u32();
        attributes.modifiedTime = u32();
    }
    if (flags & kAttrExtended) {
        // The pairs are dropped but must be read, to leave the position at whatever follows the
        // attributes. A count too large ends in a throw once the bytes run out.
        for (std::uint32_t count = u32(); count > 0; --count) {
            string();
            string();
        }
    }
    return attributes;
}

qsizetype completePacketLength(QByteArrayView buffer) {
    if (buffer.size() < 4) {
        return 0;
    }
    const std::uint32_t length = qFromBigEndian<std::uint32_t>(buffer.constData());
    // Even the shortest packet has a type byte, so zero is refused; 0 as a result can then only
    // mean incomplete.
    if (length == 0 || length > kMaximumPacket) {
        throw SshError(SshError::Kind::Sftp,
                       QStringLiteral("The server sent an SFTP packet of impossible length"));
    }
    // With a length of 5, a buffer of 8 bytes gives 0 and one of 9 or more gives 9.
    return buffer.size() - 4 >= qsizetype(length) ? qsizetype(length) + 4 : 0;
}

QString statusText(std::uint32_t code) {
    switch (code) {
        case sftp::EndOfFile:
            return QStringLiteral("end of file");
        case sftp::NoSuchFile:
            return QStringLiteral("no such file");
        case sftp::PermissionDenied:
            return QStringLiteral("permission denied");
        case sftp::Failure:
            return QStringLiteral("failure");
        case sftp::BadMessage:
            return QStringLiteral("bad message");
        case sftp::OpUnsupported:
            return QStringLiteral("operation unsupported");
        default:
            // A code without a text of its own keeps its number: 7 reads "status 7".
            return QStringLiteral("status %1").arg(code);
    }
}
