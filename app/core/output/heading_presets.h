#pragma once
// Array headings for the compilers the documents are pasted into. The heading
// is the declaration before "[]=": its last word is the array's name, whose
// last three characters count; the words before it say where the bytes live.

#include <QString>
#include <QStringList>

/// The targets a heading can be set for, in the order the options list them.
enum class HeadingTarget {
    Mcs8051,   ///< 8051 compilers: "unsigned char code", the bytes in code memory
    StandardC, ///< any C compiler: "const unsigned char"
    Avr,       ///< avr-gcc: "const PROGMEM unsigned char", the bytes in flash
    Plain,     ///< no qualifier: "unsigned char"
};

constexpr int kHeadingTargetCount = 4;

/// The declaration words of a target, before the array's name
/// ("unsigned char code" for Mcs8051). PROGMEM stands among the declaration
/// specifiers, where avr-gcc applies it to the array itself.
QString HeadingWords(HeadingTarget target);

/// `heading` with its words before the name replaced by those of `target`; the name
/// (the last word) and its counter are kept. An empty heading gets the name "Bmp001".
QString HeadingForTarget(const QString &heading, HeadingTarget target);

/// The target whose words the heading has before its name, or -1 for words of the
/// user's own. Spacing does not matter.
int TargetOfHeading(const QString &heading);
