#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// The time documents and TXT libraries quote in their date line. When the
/// environment sets SOURCE_DATE_EPOCH (the reproducible-builds convention: seconds
/// since 1970-01-01 UTC, a decimal number), that time in UTC, so that the same inputs
/// give the same files; otherwise the current local time. A malformed value (which
/// SourceDateEpoch refuses) also gives the current local time here: the window has no
/// better answer, and kerno refuses it before a run.
QDateTime DocumentTime();

/// The time SOURCE_DATE_EPOCH sets: none when it is unset or empty. Throws CoreError
/// naming the variable and its value when the value is not a decimal integer (an
/// optional "-", then digits; no spaces, exponent or sign "+") or lies outside the years
/// 1 to 9999.
std::optional<QDateTime> SourceDateEpoch();

/// The date line's text for `now` when it is the time SOURCE_DATE_EPOCH sets: one form
/// whatever the locale, "2001-09-09 01:46:40 UTC", so that the same epoch gives the same
/// bytes under every LANG. None for any other time, or when the variable is unset or
/// malformed.
std::optional<QString> SourceDateText(const QDateTime &now);
