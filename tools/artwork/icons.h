#pragma once
#include "art_output.h"

#include <QStringList>

// Icon sizes written for every button icon: icons/<name>-<size>.png.
constexpr int kIconSizes[] = {16, 24, 32};
// Sizes of the application icon: app/runeplot-<size>.png.
constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Names of the button icons, in the order of the drawing table.
QStringList IconNames();

// Every button icon in every size, and the application icon.
void WriteIcons(ArtOutput &out);
