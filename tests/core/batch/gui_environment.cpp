// Fonts need a QGuiApplication; one lives for the whole test program.
#include "raster/font_info.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "batch_tests";
        static char *argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
        InstallFontSubstitutions();
    }
    void TearDown() override { delete app_; }

  private:
    QGuiApplication *app_ = nullptr;
};

const auto *const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
