#pragma once

#include <QString>

namespace dbctrls {

/// Formats a number by a display format of the grid toolkit, in the Brazilian style ('.'
/// groups thousands, ',' separates decimals):
/// - '0' a digit always shown, '#' a digit shown when significant;
/// - '.' the decimal point, ',' anywhere in the number part turns on thousands grouping;
/// - text around the number part, and anything inside '...' or "...", is copied as it is;
/// - "pos;neg;zero" sections as usual (a missing one falls back to the first).
/// Examples: "Total:,0" and 1234 give "Total:1.234"; ",0.00" and 1234.5 give "1.234,50".
/// An empty format gives the plain number.
QString formatNumber(const QString& format, double value);

} // namespace dbctrls
