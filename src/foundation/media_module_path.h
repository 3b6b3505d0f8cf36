#pragma once
// Where the media module is (editor/widgets/media/media_engine.h: Qt
// Multimedia and what it brings, loaded when a medium first plays): beside
// the running program, then in the "lib" folder beside it, then where the
// build tree puts it. The CD image and the installer carry it beside the
// reader, under its own name.

#include <QString>
#include <QStringList>

inline constexpr char MediaModuleFile[] = "quillory_media.so";

// The folders looked in, in order.
QStringList MediaModuleFolders();
// The module's path; empty when none of the folders holds it.
QString FindMediaModule();
