/*
 * Builds the FILES, ENVIRONMENT, EXIT STATUS (kerno only) and SEE ALSO sections shared by the
 * manual pages of both programs. Each entry is a name, an empty argument and a description, which
 * ManualPage renders as a tagged paragraph under the section title.
 */
#include "manual_sections.h"

std::vector<ManualSection> RuneplotManualSections(const QString &program) {
    // Only the exact name "kerno" selects the command-line texts; any other name gets those of the
    // window program.
    const bool cli = program == QLatin1String("kerno");
    // Descriptions are split at '\n' into roff lines that roff then fills, so these breaks only
    // keep the source readable.
    std::vector<ManualSection> sections{
        {"Files",
         "An installed program (one with share/runeplot/GB2312.txt beside its folder, as\n"
         "the package puts it) keeps its files in the XDG base directories. A portable\n"
         "copy (a folder of its own, writable) keeps them beside the program; there a\n"
         "settings file beside the program wins over the one in the configuration\n"
         "directory.",
         {
             {"$XDG_CONFIG_HOME/Runeplot/KernoIII.INI", "",
              "the settings of KernoIII and kerno (default ~/.config/Runeplot). kerno reads\n"
              "it, and writes it back only with --save."},
             {"/usr/share/runeplot/GB2312.txt", "",
              "the GB2312 character list; a GB2312.txt beside the program comes first,\n"
              "then the data directories ($XDG_DATA_DIRS), then the copy built in."},
             {"$XDG_DATA_HOME/Runeplot/Font.dat", "",
              "the BIN library KernoIII makes when no other file is named (default\n"
              "~/.local/share/Runeplot)."},
         }},
        {"Environment",
         "",
         {
             {"XDG_CONFIG_HOME", "", "where the settings file is (default ~/.config)"},
             {"XDG_DATA_HOME", "", "where Font.dat goes (default ~/.local/share)"},
             {"XDG_DATA_DIRS", "", "where the GB2312 list is looked for (default /usr/share)"},
             {"QT_QPA_PLATFORM", "",
              cli ? "the Qt platform; kerno runs \"offscreen\" unless it is set"
                  : "the Qt platform (xcb, wayland, offscreen)"},
         }},
    };
    // Exit codes are listed only for kerno, after the shared sections and before SEE ALSO.
    if (cli)
        sections.push_back({"Exit status",
                            "",
                            {
                                {"0", "", "success"},
                                {"1", "",
                                 "a failure: a file that cannot be read or written, a "
                                 "mismatch found by --verify"},
                                {"2", "", "a usage error"},
                                {"130", "", "kerno lib stopped by Ctrl+C"},
                            }});
    // Each page refers to the other program's page, and the section has no items.
    sections.push_back({"See also", cli ? "KernoIII(1)" : "kerno(1)", {}});
    return sections;
}
