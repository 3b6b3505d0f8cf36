#pragma once
// The back and forward arrows of the programs' toolbars, drawn here. The
// desktop's icon theme (Adwaita's, where no other is named) draws them pale
// grey in their normal mode, so that buttons that work look disabled. Ours
// are blue arrows in the normal mode and pale grey ones in the disabled
// mode, so that the two differ at a glance whatever the style does with a
// disabled icon.

#include <QIcon>
#include <QString>

enum class NavigationArrow { Back, Forward };

QIcon navigationIcon(NavigationArrow arrow);

// The drawn icon that stands for a theme icon of that name ("go-previous",
// "go-next"); a null icon for any other name.
QIcon drawnThemeIcon(const QString& themeName);
