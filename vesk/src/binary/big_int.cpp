/*
 * Keeps an integer of any length as decimal text in one canonical form: no plus sign, no leading
 * zeros and no sign on zero.
 */
#include "vesk/binary/big_int.h"

#include "vesk/vesk_error.h"

namespace vesk {

BigInt::BigInt(int64_t value) : _text(std::to_string(value)) {}

// Takes one optional sign and then ASCII digits only: "+007" gives "7" and "-0" gives "0", while
// an empty text or a lone sign throws.
BigInt BigInt::parse(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        throw VeskError("Could not parse BigInt: \"" + std::string(text) + "\"");
    }
    const size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos) {
        return BigInt(std::string("0"));
    }
    digits.remove_prefix(firstNonZero);
    std::string canonical = negative ? "-" : "";
    canonical.append(digits);
    return BigInt(std::move(canonical));
}

}  // namespace vesk
