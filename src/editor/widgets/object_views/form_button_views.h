#pragma once
// TMyyButton: a form button (bottoneCGI) shown as a push button with its
// caption, or as a picture. In read mode it follows its link; as a submit
// button it gathers the values of the fields of its form and sends them
// (an address opened by the desktop for GET, a POST through TQoWebThread, an
// e-mail through TQoMailThread, a text file), and as a reset button it puts
// the fields back.
//
// Record fields read: subtype (1, 2 submit; 3, 4 reset), the name (17) and
// caption (97) sent with the form, the picture (177; -1: a text button), the
// link target (181), the natural (186, 188) and shown (190, 192) sizes of a
// picture button. The form start gives the method (its subtype) and the
// action (17).

#include "editor/widgets/object_views/object_view.h"

#include <QString>
#include <functional>

class QPushButton;

// What a submission asks of the desktop and of the user. The program's
// defaults open addresses through the desktop, show the e-mail settings
// dialog and the save dialog; tests replace them.
struct FormSendServices {
  // Opens an http, https or mailto address; false when nothing opened it.
  std::function<bool(const QString& address)> OpenAddress;
  // Shows the e-mail settings dialog modally; true when confirmed.
  std::function<bool()> AskEmailSettings;
  // The file a text-file form is saved to (the dialog's title given); empty
  // when cancelled.
  std::function<QString(const QString& title)> AskTextFile;
};
FormSendServices& FormSending();

// The error box of an address the desktop cannot open.
inline constexpr char CannotOpenMailOrBrowser[] = "Non riesco a far partire il tuo programma di Posta o il tuo Browser!";

class TMyyButton : public TMyyVisual {
  Q_OBJECT
 public:
  explicit TMyyButton(QWidget* parent = nullptr);

  // Owned and parented by the view; hidden for a picture button.
  QPushButton* InnerButton;

  bool IsOpaque() const override;
  void ApplyObject() override;
  void Refresh() override;
  void SetAvailableWidth(int width) override;
  void BeforeResize() override;
  void AfterResize() override;
  void DblClick() override;
  void Click() override;
  // The button's click: follows its link in read mode; a button without a
  // page to change to then submits or resets its form.
  void Press();
  void FollowLink();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A double click on the inner button is the view's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isPictureButton() const;
  // The page the button changes to ("cambia pagina"), null when it has none.
  TAEHoggetto* linkTarget();
  // typedLost: a field holds letters the document's code page lacks, which
  // go as "?" (the user is told before anything is sent).
  void submit(int method, const std::string& action, std::string text, bool typedLost = false);
};
