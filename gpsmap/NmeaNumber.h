#pragma once

#include <string_view>

// Converts one numeric field of an NMEA sentence: an optional sign, digits and
// at most one decimal point, nothing else (no blanks, exponent, "inf", "nan"
// or hex), with bounded digit runs. An empty field is 0.0, as receivers leave
// fields they do not know empty. The locale never matters. False, `value`
// untouched, when the field is not such a number. Any thread.
bool ParseNmeaNumber(std::string_view field, double& value);
