#pragma once
// Where the user's settings of every program of the system live.

#include <QString>

namespace platform {

// $QUILLORY_CONFIG_DIR when set, else $XDG_CONFIG_HOME/quillory (when that is an
// absolute path, as the XDG rules ask), else ~/.config/quillory. The folder is
// not created here: whoever writes into it creates it.
QString configFolder();

} // namespace platform
