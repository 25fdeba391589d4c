/*
 * Turns single values into the binary value encoding and back, through one registry that the
 * constructor fills and both directions share. Text input is first reduced to pairs of hex digits,
 * then parsed into bytes and read as one value. Hand-built bodies go through the same writer, but
 * their header bytes are the caller's, so a record with a wrong count can be made and fed to the
 * same reader.
 */
#include "record_codec.h"

#include "adapters/built_in_adapters.h"
#include "core/model/fields/record_adapters.h"

#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"

#include <cctype>
#include <stdexcept>

RecordCodec::RecordCodec() {
    vesk::registerBuiltInAdapters(registry);
    registerRecordAdapters(registry);
}

std::string RecordCodec::normalized(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        // The cast is needed because the ctype functions are undefined for negative char values.
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    std::string spaced;
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (!spaced.empty()) {
            spaced += ' ';
        }
        spaced += digits.substr(i, 2);
    }
    return spaced;
}

std::string RecordCodec::encode(const vesk::Value& value) const {
    vesk::BinaryWriter writer(registry);
    writer.write(value);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : writer.toBytes()) {
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

vesk::Value RecordCodec::decode(std::string_view hex) const {
    const std::string digits = normalized(hex);
    std::vector<uint8_t> bytes;
    // Normalized text takes three characters a byte, two digits and a blank: "21 06" gives 0x21
    // from offset 0 and 0x06 from offset 3.
    for (size_t i = 0; i < digits.size(); i += 3) {
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return decodeBytes(bytes);
}

std::vector<uint8_t> RecordCodec::body(
    int typeByte, int count, const std::vector<std::pair<int, vesk::Value>>& fields) const {
    vesk::BinaryWriter writer(registry);
    writer.writeByte(typeByte);
    writer.writeByte(count);
    for (const auto& [index, value] : fields) {
        writer.writeByte(index);
        writer.write(value);
    }
    const auto bytes = writer.toBytes();
    return {bytes.begin(), bytes.end()};
}

vesk::Value RecordCodec::decodeBytes(const std::vector<uint8_t>& bytes) const {
    vesk::BinaryReader reader(bytes, registry);
    vesk::Value value = reader.read();
    // One value must use up the whole input, so a reader that stops short fails here.
    if (reader.availableBytes() != 0) {
        throw std::runtime_error("the record left bytes unread");
    }
    return value;
}
