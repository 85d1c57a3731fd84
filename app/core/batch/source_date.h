#pragma once

#include <QDateTime>

/// The time documents and TXT libraries quote in their date line. When the
/// environment sets SOURCE_DATE_EPOCH (the reproducible-builds convention: seconds
/// since 1970-01-01 UTC, a decimal number), that time in UTC, so that the same inputs
/// give the same files; otherwise the current local time.
QDateTime DocumentTime();
