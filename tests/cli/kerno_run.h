#pragma once
// Runs the kerno binary and collects what it printed.

#include "support/file_bytes.h"
#include "support/kerno_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

struct KernoRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split('\n', Qt::SkipEmptyParts); }
};

struct KernoTest : ::testing::Test {
    QTemporaryDir dir;
    // Never the user's settings: every run reads a settings file of its own.
    QString settings = dir.filePath("KernoIII.INI");

    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "cli_kerno_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication app(argc, argv);
    }

    KernoRun Run(QStringList args, bool withSettings = true) {
        if (withSettings && args.size() > 0 && args[0] != "pcb") {
            args.insert(1, "--settings");
            args.insert(2, settings);
        }
        // Every make and lib run also reads back what it wrote; the report of a
        // verification that passed is taken off stderr, a failed one stays.
        const bool verify = args.size() > 0 && (args[0] == "make" || args[0] == "lib") &&
                            !args.contains("--verify");
        if (verify)
            args.insert(1, "--verify");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        const KernoOutcome outcome = RunKerno(process, args);
        EXPECT_TRUE(outcome.finished);
        KernoRun run{outcome.exitCode, outcome.out, outcome.err};
        if (verify)
            run.err.remove(
                QRegularExpression(QStringLiteral("^kerno: (make|lib): verified: [^\\n]*\\n"),
                                   QRegularExpression::MultilineOption));
        return run;
    }

    // A black-and-white BMP file with ink at the given pixels.
    QString Bmp(const QString &name, int width, int height, const QVector<QPoint> &ink) {
        QImage image(width, height, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1u);
        for (const QPoint &p : ink)
            image.setPixel(p, 0u);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
};
