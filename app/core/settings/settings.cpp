/*
 * Maps the Settings struct to and from an INI file. SettingFields ties each section and key to a
 * Settings member with its bounds. Loading starts from the caller's defaults, overwrites each
 * member whose key holds acceptable text, then rebuilds the recent-file and font-file lists from
 * numbered keys. Saving checks every field for line breaks, takes a lock on the path, builds the
 * values to write and the keys to drop, and passes both to UpdateIniFile so that other lines stay.
 * The remaining functions choose the file's place: beside the program when that is writable and
 * not an installed copy, otherwise in the user's config folder.
 */
#include "settings/settings.h"

#include "base/core_error.h"
#include "base/formats.h"
#include "base/grey_levels.h"
#include "settings/ini_file.h"
#include "settings/settings_fields.h"
#include "settings/settings_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

// Parsing against the whole int range lets LoadField see whether a number lies outside a field's
// own bounds before it clamps.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
// How long a save waits for another run that is saving the same settings.
constexpr int kSaveLockWaitMs = 30000;

} // namespace

// Vector order is the order in which known keys are written and ranked; the two numbers after a
// member are the bounds LoadField clamps to, and FieldAtMin compares against the first of them.
const std::vector<SettingField> &SettingFields() {
    // Save order. Screen positions stay within what a window system accepts.
    static const std::vector<SettingField> fields = {
        {"Form", "Top", &Settings::Top, -32768, 32767},
        {"Form", "Left", &Settings::Left, -32768, 32767},
        {"Form", "InitMax", &Settings::InitMax},
        {"Bmp", "GZoom", &Settings::GZoom, 1, 24},
        {"Option", "Comment", &Settings::Comment, kNotesShort, kNotesNone, true},
        {"Option", "AutoName", &Settings::AutoName},
        {"Option", "NameOfKerno", &Settings::NameOfKerno},
        {"Option", "KernoFormat", &Settings::KernoFormat, kFirstFormat, kLastFormat, true},
        {"Option", "TxtFormat", &Settings::TxtFormat, kTextC, kTextAssembler, true},
        {"Option", "KernoCompress", &Settings::KernoCompress},
        {"Option", "FontFileName", &Settings::FontFileName},
        {"Option", "CheckWidth", &Settings::CheckWidth},
        {"Option", "KernoBpp", &Settings::KernoBpp, 1, 8, true, true},
        {"Option", "LibFontFormat", &Settings::LibFontFormat, 0, 8, true, true},
        {"Option", "LibFontFile", &Settings::LibFontFile, 0, 0, false, true},
        {"Option", "LibFontBpp", &Settings::LibFontBpp, 1, 8, true, true},
        {"Option", "LibFontCompress", &Settings::LibFontCompress, 0, 2, true, true},
        {"Font", "Charset", &Settings::FontCharset, 0, 255, true},
        {"Font", "Height", &Settings::FontHeight, -32768, 32767},
        {"Font", "Name", &Settings::FontName},
        {"Font", "Size", &Settings::FontSize, 1, 1638, true},
    };
    return fields;
}

// Index order is the section order of a written file, and this is the list CanonicalSection
// matches against.
const std::vector<const char *> &SettingSections() {
    static const std::vector<const char *> sections = {"Form",         "Bmp",  "Option",
                                                       kRecentSection, "Font", kFontFilesSection};
    return sections;
}

namespace {

QString FieldKey(const SettingField &field) {
    return QLatin1String(field.section) + QLatin1Char('/') + QLatin1String(field.key);
}

QString FontFileKey(int position) {
    return QStringLiteral("%1/%2%3")
        .arg(QLatin1String(kFontFilesSection), QLatin1String(kFontFileKeyPrefix))
        .arg(position);
}

QString RecentKey(int position) {
    return QStringLiteral("%1/%2%3")
        .arg(QLatin1String(kRecentSection), QLatin1String(kRecentKeyPrefix))
        .arg(position);
}

// A decimal integer brought into [min, max]; false when the text is no integer.
// Digits beyond the 64-bit range still say which bound is meant.
bool ParseInteger(const QString &text, int min, int max, int *value) {
    // Only an optional sign followed by decimal digits passes after trimming, so "0x10", "1.5" and
    // an empty text are not integers.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    qlonglong number = trimmed.toLongLong(&ok);
    // Since the pattern matched, toLongLong can fail only on overflow, so the sign picks the
    // saturated end: "99999999999999999999" becomes the largest qlonglong, and the clamp then
    // gives max.
    if (!ok)
        number = trimmed.startsWith(QLatin1Char('-')) ? std::numeric_limits<qlonglong>::min()
                                                      : std::numeric_limits<qlonglong>::max();
    *value = int(std::clamp<qlonglong>(number, min, max));
    return true;
}

// A missing key or rejected text leaves the member as the defaults set it.
void LoadField(const IniValues &file, const SettingField &field, Settings &settings) {
    const auto stored = file.constFind(FieldKey(field));
    if (stored == file.constEnd())
        return;
    const QString &text = *stored;
    if (auto member = std::get_if<int Settings::*>(&field.member)) {
        int value = 0;
        if (!ParseInteger(text, kIntMin, kIntMax, &value))
            return;
        // For bounds 1..24, "30" leaves the default when defaultOutside is set, and otherwise
        // becomes 24 at the clamp below.
        if (field.defaultOutside && (value < field.min || value > field.max))
            return;
        // Bit depths must also pass IsRecordDepth or IsFormatDepth; a depth they reject keeps the
        // default.
        if (*member == &Settings::KernoBpp && !IsRecordDepth(value))
            return;
        if (*member == &Settings::LibFontBpp && !IsFormatDepth(value))
            return;
        settings.*(*member) = std::clamp(value, field.min, field.max);
    } else if (auto member = std::get_if<bool Settings::*>(&field.member)) {
        // Any integer counts: "2" and "-1" give true and "0" gives false, while text such as "yes"
        // leaves the default.
        int value = 0;
        if (ParseInteger(text, kIntMin, kIntMax, &value))
            settings.*(*member) = value != 0;
    } else if (auto member = std::get_if<QString Settings::*>(&field.member)) {
        // Text is taken as it is, so a key present with an empty value replaces a non-empty
        // default.
        settings.*(*member) = text;
    }
}

QString FieldValue(const SettingField &field, const Settings &settings) {
    if (auto member = std::get_if<int Settings::*>(&field.member))
        return QString::number(settings.*(*member));
    // Booleans are written as 1 or 0, which the loader reads back through ParseInteger.
    if (auto member = std::get_if<bool Settings::*>(&field.member))
        return QStringLiteral("%1").arg(settings.*(*member) ? 1 : 0);
    return settings.*(std::get<QString Settings::*>(field.member));
}

// An integer at its minimum, a text empty: what a key kept only when set leaves out.
bool FieldAtMin(const SettingField &field, const Settings &settings) {
    if (auto member = std::get_if<int Settings::*>(&field.member))
        return settings.*(*member) == field.min;
    if (auto member = std::get_if<QString Settings::*>(&field.member))
        return (settings.*(*member)).isEmpty();
    // A boolean is never at its minimum, so it is never omitted.
    return false;
}

[[noreturn]] void ThrowSaveError(const QString &path, const QString &reason) {
    throw FileError("Cannot write", path, reason);
}

} // namespace

namespace {

Settings SettingsFrom(const IniValues &file, const Settings &defaults) {
    Settings settings = defaults;
    for (const SettingField &field : SettingFields())
        LoadField(file, field, settings);
    // The file's list replaces the defaults' list even when the file has none; positions run from
    // 1, gaps are skipped, and empty or repeated entries are dropped, keeping the first.
    settings.MRU.clear();
    for (int position = 1; position <= kMaxRecentFiles; ++position) {
        const QString entry = file.value(RecentKey(position));
        if (!entry.isEmpty() && !settings.MRU.contains(entry))
            settings.MRU.append(entry);
    }
    settings.FontFiles.clear();
    for (int position = 1; position <= kMaxFontFiles; ++position) {
        const QString entry = file.value(FontFileKey(position));
        if (!entry.isEmpty() && !settings.FontFiles.contains(entry))
            settings.FontFiles.append(entry);
    }
    return settings;
}

// The program's own file may be an installed read-only one beside it.
QString ReadPathOf(const QString &path) {
    // Needs an application instance because the default path is built from the program's folder;
    // when path is that default, reading may fall back to the copy beside the program.
    const bool own = QCoreApplication::instance() && path == DefaultSettingsPath();
    return own ? DefaultSettingsReadPath() : path;
}

} // namespace

Settings LoadSettings(const QString &path, const Settings &defaults) {
    return SettingsFrom(ReadIniFile(ReadPathOf(path)), defaults);
}

// Unlike LoadSettings, an existing file that cannot be read throws instead of yielding the
// defaults.
Settings ReadSettings(const QString &path, const Settings &defaults) {
    return SettingsFrom(ReadIniFileOrThrow(ReadPathOf(path)), defaults);
}

// Returns an empty string when every UTF-16 unit is allowed; otherwise it describes the first C0,
// DEL, C1, U+2028 or U+2029 unit with a 1-based position, so a tab at index 2 gives "U+0009 at
// position 3".
QString ArrayNameFault(const QString &name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
            return QStringLiteral("holds the control character U+%1 at position %2")
                .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'))
                .arg(i + 1);
    }
    return QString();
}

void SaveSettings(const QString &path, const Settings &settings) {
    // Every field is checked before the lock is taken and before any file change, so one bad value
    // throws and leaves the file untouched.
    for (const SettingField &field : SettingFields()) {
        if (!IniValueStorable(FieldValue(field, settings)))
            ThrowSaveError(
                path,
                QStringLiteral("the value of %1 holds a line break").arg(QLatin1String(field.key)));
    }
    // Only the program's own settings folder may be made; a path the user names is not.
    if (QCoreApplication::instance() &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(DefaultSettingsPath()).absoluteFilePath())
        QDir().mkpath(QFileInfo(path).absolutePath());
    // Read, change and write back as one step against other runs saving at the same time.
    const SettingsLock lock(path, kSaveLockWaitMs);
    // Busy means the lock could not be had within kSaveLockWaitMs; the message gives that wait in
    // seconds, 30.
    if (lock.state() == SettingsLock::State::Busy)
        ThrowSaveError(path, QStringLiteral("another run kept the settings folder locked for "
                                            "%1 s; nothing was written")
                                 .arg(kSaveLockWaitMs / 1000));

    // Every line the program does not change (comments, other sections, MRU10) stays.
    IniValues values;
    QStringList removed;
    for (const SettingField &field : SettingFields()) {
        // Fields flagged omittedAtMin go to removed when at their minimum, so their line
        // disappears instead of holding the minimum.
        if (field.omittedAtMin && FieldAtMin(field, settings))
            removed.append(FieldKey(field));
        else
            values.insert(FieldKey(field), FieldValue(field, settings));
    }
    // A file name may hold a line break on Linux. Such a name cannot be
    // stored on one line; it is left out of the list rather than failing the
    // save of every other setting.
    QStringList recent;
    for (const QString &entry : settings.MRU) {
        if (IniValueStorable(entry) && recent.size() < kMaxRecentFiles)
            recent.append(entry);
    }
    // Positions past the kept entries are removed, so a list that shrank from five entries to two
    // clears keys 3 onward instead of leaving stale ones.
    for (int position = 1; position <= kMaxRecentFiles; ++position) {
        if (position <= recent.size())
            values.insert(RecentKey(position), recent.at(position - 1));
        else
            removed.append(RecentKey(position));
    }
    // No font file added: no key and no section, the file as it always was.
    QStringList fontFiles;
    for (const QString &entry : settings.FontFiles)
        if (IniValueStorable(entry) && !entry.isEmpty() && fontFiles.size() < kMaxFontFiles)
            fontFiles.append(entry);
    for (int position = 1; position <= kMaxFontFiles; ++position) {
        if (position <= fontFiles.size())
            values.insert(FontFileKey(position), fontFiles.at(position - 1));
        else
            removed.append(FontFileKey(position));
    }
    // Runs while lock is still alive, so reading, changing and writing stay under it.
    UpdateIniFile(path, values, removed);
}

bool IsInstalledProgramDir(const QString &programDir) {
    // True for an install layout in which a share folder beside the program's folder holds the
    // runeplot data file.
    return QFileInfo::exists(
        QDir(programDir).filePath(QStringLiteral("../share/runeplot/GB2312.txt")));
}

QString SettingsPathFor(const QString &programDir, const QString &userConfigDir) {
    static const QString name = QStringLiteral("KernoIII.INI");
    const QFileInfo beside(QDir(programDir).filePath(name));
    // The place beside the program counts only when the program is not installed and the place is
    // writable: the existing file itself, or the folder when no file is there yet.
    const bool usable =
        !IsInstalledProgramDir(programDir) &&
        (beside.exists() ? beside.isWritable() : QFileInfo(programDir).isWritable());
    if (usable)
        return beside.filePath();
    return QDir(userConfigDir).filePath(QStringLiteral("Runeplot/") + name);
}

QString SettingsReadPathFor(const QString &programDir, const QString &userConfigDir) {
    const QString path = SettingsPathFor(programDir, userConfigDir);
    const QString beside = QDir(programDir).filePath(QStringLiteral("KernoIII.INI"));
    // Until the user's own file exists, a readable file beside the program is read instead; once
    // the user's file exists, it is the one read.
    if (path != beside && !QFileInfo::exists(path) && QFileInfo(beside).isReadable())
        return beside;
    return path;
}

QString DefaultSettingsReadPath() {
    return SettingsReadPathFor(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString DefaultSettingsPath() {
    return SettingsPathFor(QCoreApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// Moves path to the front, removing every other copy, then cuts the list to kMaxRecentFiles:
// adding b to [a, b, c] gives [b, a, c]. Matching is exact, so paths that differ only in case stay
// separate.
QStringList AddRecentFile(const QStringList &list, const QString &path) {
    QStringList result = list;
    result.removeAll(path);
    result.prepend(path);
    while (result.size() > kMaxRecentFiles)
        result.removeLast();
    return result;
}
