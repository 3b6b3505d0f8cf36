#pragma once
// The address a web-link label opens for its caption.

#include <QString>

enum THTTPorMAIL { hmHTTP, hmMAIL };

// A caption that starts with "http://", "https://" or "mailto:" (in any case)
// is the address as it stands; any other caption is taken for a plain web or
// mail address and gets "http://" or "mailto:" in front. So the address is
// always a web or mail address, whatever else the caption holds. Blanks
// around the caption are dropped; an empty caption opens nothing (empty).
QString URLLabelAddress(const QString& caption, THTTPorMAIL kind);

// Whether an address leads to a web server: an http or https address (the
// scheme in any case), well formed as a whole (a blank, say, is not), that
// names a host.
bool IsWebAddress(const QString& address);
