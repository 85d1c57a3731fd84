#pragma once

#include "settings/settings.h"

#include <variant>
#include <vector>

/// One key of the settings file and the Settings member it feeds.
struct SettingField {
    const char *section;
    const char *key;
    std::variant<int Settings::*, bool Settings::*, QString Settings::*> member;
    int min = 0; ///< integers only: the valid range
    int max = 0;
    /// integers only: a value outside the range is unusable and the default serves
    /// (a format number, a font size of 0); otherwise it is brought into the range
    bool defaultOutside = false;
    /// the key is in the file only while an integer is not `min` or a text is not empty
    /// (a setting added later, so the files of those who never use it stay as they were)
    bool omittedAtMin = false;
};

/// Every key in the order the file is written. The recent-file list
/// (section AllList, keys MRU1..MRU9) is written after CheckWidth and is
/// handled apart.
const std::vector<SettingField> &SettingFields();

/// Sections in the order the file is written.
const std::vector<const char *> &SettingSections();

/// Name of the recent-file section and the prefix of its keys.
constexpr char kRecentSection[] = "AllList";
constexpr char kRecentKeyPrefix[] = "MRU";
constexpr char kFontFilesSection[] = "FontFiles";
constexpr char kFontFileKeyPrefix[] = "File";
