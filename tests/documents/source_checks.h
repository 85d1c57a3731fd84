#pragma once
// Checks that generated text is the source it claims to be.

#include <QByteArray>
#include <QString>
#include <QStringList>

/// What the compiler (and the program it built) said.
struct SourceCheck {
    bool ok = false;
    QString output; ///< the compiler's complaints, or what the program printed
};

/// Compiles `source` as C99 with warnings as errors and the 8051 storage keyword `code`
/// defined away. With `run`, links it with the firmware decoder (runeplot_font.h is on
/// the include path) and runs it: ok when it exits 0. The file is written into `dir`
/// as `name`, and kept there for a look when the check fails.
SourceCheck CheckC(const QString &dir, const QString &name, const QByteArray &source, bool run);

/// The lines that are not blank, a label ("Name:"), a ";" comment, or a DB or DW line of
/// valid hexadecimal items ("DB 03CH,0FFH," / "DW 001E0H") with an optional ";" comment;
/// each as "line N: <text>".
QStringList AssemblerLineErrors(const QStringList &lines);

/// Compiles `source` as C99 to an object file with warnings as errors and only `extraArgs`
/// besides (nothing defined away): for documents meant for a compiler that needs no help.
SourceCheck CompileC(const QString &dir, const QString &name, const QByteArray &source,
                     const QStringList &extraArgs);
