#pragma once
// The web pages the authoring program opens for the author: online help,
// forum, contact, the other programs, image editors, plug-ins, FTP troubles,
// HTML post-processing plug-ins and clip art to download. Every
// address comes from one table; a site of the author's choice can replace the
// table's host through the option "WebSite", and one page through the value
// of its name under the subkey "web".

#include <QString>

enum class WebPage { OnlineHelp, Forum, Contact, OtherPrograms, ImageEditors, Plugins, FtpTroubleshooting, HtmlPlugins, Clipart };

// The page's value name under "web" ("help", "forum", "contact", "programs",
// "imageeditors", "plugins", "ftphelp", "htmlplugins", "clipart").
QString WebPageName(WebPage page);
// The address to open. The help, forum and contact pages carry the program's
// version at the end.
QString WebPageAddress(WebPage page);
// Hands the address to the desktop; false when nothing could open it.
bool OpenWebPage(WebPage page);
