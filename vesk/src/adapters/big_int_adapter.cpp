/*
 * Converts big integers to and from their payload, where the count byte written first tells the
 * read how many characters to take.
 */
#include "adapters/big_int_adapter.h"

#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/vesk_error.h"

namespace vesk {

Value BigIntAdapter::readValue(BinaryReader& reader) {
    const uint8_t count = reader.readByte();
    return BigInt::parse(reader.readString(count));
}

void BigIntAdapter::writeValue(BinaryWriter& writer, const Value& value) {
    const std::string& text = value.as<BigInt>().toString();
    // Checked before the first write, so a refused value leaves no part of its payload in the
    // writer.
    if (text.size() > BigInt::kMaxStoredDigits) {
        throw VeskError("Cannot write a BigInt whose decimal text is longer than 255 characters.");
    }
    writer.writeByte(static_cast<int>(text.size()));
    writer.writeString(text, false);
}

}  // namespace vesk
