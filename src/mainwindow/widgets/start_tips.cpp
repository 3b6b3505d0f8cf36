// The tips window at program start.

#include "mainwindow/widgets/start_tips.h"

#include "dialogs/properties/widgets/tips_window.h"
#include "foundation/option_store.h"
#include "mainwindow/web_pages.h"

#include <QCheckBox>
#include <QLabel>

// Opening writes "KO" before the window is built, and hiding writes the caller's value after the
// window is gone; the guarded pointer joins the two calls and turns null by itself once the window
// frees itself.
QPointer<TTipForm> TipsForm;

void ShowTipsWindow() {
  if (ReadOption(QStringLiteral("TipPassed")) == QLatin1String("KO")) return;
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  auto* tips = new TTipForm;
  tips->setAttribute(Qt::WA_DeleteOnClose);
  tips->setWindowTitle(QStringLiteral("Caricamento in corso..."));
  tips->Header->setText(QStringLiteral("Benvenuto in Quillory!"));
  tips->ShowAtStart->setChecked(true);
  tips->Tips = TipsFromText(TipsText);
  tips->OpenContactPage = [] { OpenWebPage(WebPage::Contact); };
  TipsForm = tips;
  tips->show();
  // Paints at once; show() alone leaves the window unpainted until events are next processed.
  tips->repaint();
}

void HideTipsWindow(const char* tipPassed) {
  // A window already closed leaves the option as it stands: tipPassed is then not written.
  if (!TipsForm) return;
  TTipForm* tips = TipsForm.data();
  TipsForm.clear();
  // Freed, not closed: the window's own close would write "44".
  delete tips;
  WriteOption(QStringLiteral("TipPassed"), QString::fromLatin1(tipPassed));
}
