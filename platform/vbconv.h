// SPDX-License-Identifier: MIT
// Text to number the one way the program knows: blanks around the number are allowed, a
// fraction is rounded to the nearest integer with halves to the even one, and an empty or
// non-numeric text, or a value outside the target's range, is a failure.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vx {

// A decimal number: optional blanks, an optional sign, digits with at most one decimal point
// (at least one digit), optional blanks.
std::optional<double> ParseNumber(const QString& text);
// The numeric test: the text converts to a number.
bool IsNumeric(const QString& text);

std::int64_t RoundHalfEven(double v);

std::optional<std::int16_t> ToInt16(const QString& text);
std::optional<std::int32_t> ToInt32(const QString& text);

// The leading number of a text, read as far as it forms one; 0 when it does not start with one
// (blanks before it are skipped).
double LeadingNumber(const QString& text);

// A number as the system writes it into text: a blank before a non-negative number, "-" before
// a negative one ("Str").
QString StrNum(std::int64_t v);

// A hexadecimal literal "&H" digits with an optional trailing "&" ("&HFF&" is 255).
std::optional<std::int32_t> ParseHexLiteral(const QString& text);

} // namespace vx
