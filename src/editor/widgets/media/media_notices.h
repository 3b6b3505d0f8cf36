#pragma once
// What the user is told when media do not play, and the telling itself:
// once for each file (and once for a missing audio device) while the program
// runs, however often a page that holds the item is shown, so that no box
// comes back in a loop.
//
// The multimedia view keeps its own message on its display whatever is told
// here. Unless a window sets a teller of its own, the authoring program tells
// in a box and the reader tells nothing more (its window tells in its status
// bar).

#include <QString>
#include <functional>

// The text of a playback the media layer refused, naming the file: code is
// the media layer's error (a MediaError's value), detail its own text, which
// says when a plug-in is missing.
QString MediaFailureText(const QString& path, int code, const QString& detail);
// The text when no audio output is found: the file may play unheard.
QString NoAudioDeviceText(const QString& path);

// How a notice reaches the user: its text, and whether playing failed (an
// error) or may go unheard (a warning).
using MediaTeller = std::function<void(const QString& text, bool error)>;
// A window's own teller; empty: the program's (above).
void SetMediaTeller(MediaTeller teller);

// The key a missing audio device is told under (once, whatever the file).
inline const QString NoAudioDeviceKey = QStringLiteral("<audio device>");
// Tells the text unless one was told under that key (a file's path) since
// the program started; true when it tells it now. The telling itself comes
// from the event loop, once the caller has returned.
bool TellMediaOnce(const QString& key, const QString& text, bool error);
// Everything may be told again (a test's fresh start).
void ForgetToldMedia();
