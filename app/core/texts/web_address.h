#pragma once

/// The product's web host, the one place it is written. The text tables
/// insert it where they say {webhost}.
constexpr char kWebHost[] = "www.runeplot.example";

/// The web user's guide opened by Help.
constexpr char kHelpUrl[] = "https://www.runeplot.example/index.php?title=Contents_User%27s_Guide";
