#pragma once
// What the plug-in programs' items do: a text or object plug-in run on the
// selected text (its picture takes the selection's place), an image
// plug-in run on the picture of the context, a link plug-in making or
// editing a special link on the selection, a zone or a picture, all
// through the external-program window (TFeditImg); and the plug-ins lent
// to the form-button dialog and the image chooser. The declarations and
// the menus that offer them stay the window's (main_form_plugins.cpp),
// which lends them to the service (PluginWindow). A plug-in's object goes
// in at the caret through Inserting, its link through Links; the picture
// an image plug-in edits is the one Objects finds.
//
// A text or object plug-in is told what to draw by switches after its own
// parameters ("/Icaption=", "/Ifont=", ...). They reach the program as
// arguments of their own, so the author's text (quotes, blanks and all)
// is never split or read by a shell; "debug" shows them as a command line
// writes them.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class LinkEditing;
class QAction;
class QMenu;
class QWidget;
class TAEHTextAttributes;
class TAEHoggetto;
class TAEHset;
class TFbottoni;
class TFeditImg;
class TFimmagini;
class TInsiemeCornici;
class TMyyImage;
struct MainServices;
struct PluginTextLook;

// The window's lists and menus of the plug-ins.
struct PluginWindow {
  // The window's lists of plug-ins (two lines a plug-in: program and
  // parameters; the link plug-ins' key names), read once at creation.
  const QStringList* TextPlugins = nullptr;
  const QStringList* ImageEditPlugins = nullptr;
  const QStringList* ObjectPlugins = nullptr;
  const QStringList* LinkPlugins = nullptr;
  // The window's text plug-ins' drop-down menu and the object plug-ins'
  // items for the image chooser (nullptr while none is declared).
  QMenu* const* TextPluginMenu = nullptr;
  QMenu* const* ObjectPluginMenu = nullptr;
  // The link toggle: down, the link plug-ins edit the link at the caret.
  QAction* LinkButton = nullptr;
};

class PluginCommands {
 public:
  PluginCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, PluginWindow window);

  // The plug-in of that number in its list run; nothing in help-viewer mode.
  void RunTextPlugin(int tag);
  void RunObjectPlugin(int tag);
  void RunImagePlugin(int tag);
  // A link plug-in on the selected text (or the plug-in link at the caret,
  // with the link toggle down); on a zone or a picture, its link.
  void LinkPlugin(int tag);
  void LinkPluginOnPicture(int tag);

  // Lends the text plug-ins to a form-button dialog: while it is open the
  // text plug-ins draw its button's picture.
  void LendTextPlugins(TFbottoni& dialog);
  TFbottoni* ButtonDialog() const;
  // Gives the image chooser the object plug-ins, the look at the caret, and
  // the web pages of plug-ins and of clip art to download.
  void LendImagePlugins(TFimmagini& chooser);
  // The look of the text at the caret of the active text box.
  PluginTextLook CaretLook() const;

 private:
  // The picture a text or object plug-in made takes the selected text's place.
  bool replaceSelection(std::unique_ptr<TAEHoggetto> instance);
  // The selection's plain text ("" when none can be read), or nothing
  // without an active control (the editor is refocused).
  std::optional<QString> selection();
  // Runs a text (mode 2) or object (mode 3) plug-in on that text, or shows
  // its command line for "debug"; refocuses the editor.
  void runSelectionPlugin(int mode, const QString& program, const QString& own, const QString& text);
  QString documentText(const std::string& bytes) const;

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  PluginWindow window_;
  QPointer<TFbottoni> buttonDialog_;
};
