#pragma once
// Qt's own texts (the standard buttons, the font, colour, file and print
// dialogs, the context menus of its edits) in the programs' language, Italian,
// whatever the desktop's locale.

namespace platform {

// Loads Qt's Italian translations from Qt's translations folder and installs
// them on the application; a second call does nothing. False when they are
// not there (the texts then stay in English). Call once the application object
// exists.
bool installQtTranslations();

} // namespace platform
