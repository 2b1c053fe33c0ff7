#include "gpsmap/NmeaNumber.h"

#include <charconv>
#include <system_error>

namespace {

// "dddmm" of a longitude needs five integer digits; nine leave room for
// leading zeros while keeping every value far inside an int after / 100.
constexpr size_t kMaxIntegerDigits = 9;
// Receivers give up to seven decimals of minutes; more carries no information.
constexpr size_t kMaxFractionDigits = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseNmeaNumber(std::string_view field, double& value) {
    if (field.empty()) {
        value = 0.0;
        return true;
    }

    size_t i = 0;
    const bool negative = field[0] == '-';
    if (field[0] == '+' || negative)
        ++i;
    const size_t integerStart = i;
    while (i < field.size() && IsDigit(field[i]))
        ++i;
    const size_t integerDigits = i - integerStart;
    size_t fractionDigits = 0;
    if (i < field.size() && field[i] == '.') {
        ++i;
        const size_t fractionStart = i;
        while (i < field.size() && IsDigit(field[i]))
            ++i;
        fractionDigits = i - fractionStart;
    }
    if (i != field.size() || integerDigits + fractionDigits == 0 ||
        integerDigits > kMaxIntegerDigits || fractionDigits > kMaxFractionDigits)
        return false;

    // from_chars takes no '+', and never looks at the locale.
    const std::string_view number = field.substr(integerStart);
    double magnitude = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), magnitude, std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}
