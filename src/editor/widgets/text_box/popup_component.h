#pragma once
// The control a context menu was opened on (the menu's PopupComponent): the
// commands of a menu shared by many controls act on it. A control that goes
// while its menu is open is forgotten.

class QMenu;
class QObject;

void SetPopupComponent(QMenu* menu, QObject* control);
// nullptr when none was set or the control is gone.
QObject* PopupComponent(const QMenu* menu);
