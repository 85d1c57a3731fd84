#pragma once

// The product's web host, written once; the literal form lets the addresses
// below be joined at compile time.
#define RUNEPLOT_WEB_HOST "www.runeplot.example"

/// The product's web host. The text tables insert it where they say {webhost}.
constexpr char kWebHost[] = RUNEPLOT_WEB_HOST;

/// The web user's guide opened by Help.
constexpr char kHelpUrl[] = "https://" RUNEPLOT_WEB_HOST "/index.php?title=Contents_User%27s_Guide";
