#include "settings/settings.h"

#include <gtest/gtest.h>

TEST(Settings, Placeholder) {
    EXPECT_EQ(Settings().GZoom, 7);
}
