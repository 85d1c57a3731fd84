#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in the
// program's language, from the translations Qt installs.

// Installs Qt's translation for the language (1 Chinese, 2 English) in place
// of the one installed before; English needs none. True when the language's
// translation is in use (or none is needed); false when it is not installed.
bool UseQtTranslation(int language);
