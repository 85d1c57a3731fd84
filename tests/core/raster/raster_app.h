#pragma once
// Fonts need a QGuiApplication; the tests share one, with the project's face mapping.

#include "raster/font_info.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

struct RasterTest : ::testing::Test {
    static void SetUpTestSuite() {
        if (QGuiApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "core_raster_tests";
        static char *argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
        InstallFontSubstitutions();
    }
};
