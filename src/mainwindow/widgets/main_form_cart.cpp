// The shopping cart from the main window: add-to-cart and show-cart links
// open it, the window frees it when it closes (ACM_DESTROY) and when the
// program closes.

#include "dialogs/links/widgets/shopping_cart.h"
#include "editor/private_messages.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "mainwindow/widgets/main_form.h"

void TMainForm::OpenCart(TAEHoggetto* article) {
  CartHost& host = CartServices();
  host.MainWindowMaximized = [this] { return isMaximized(); };
  host.RequestDestroy = [this](TFCart* window) { postPrivateMessage(this, ACM_DESTROY, controlParam(window), 0); };
  host.AskEmailSettings = [this] { return ShowEmailSettings(this); };
  host.PageSetup = FPageSetupDialog;
  host.PrinterSetup = [this] { FPrinterSetupDialog->Execute(); };
  AddToCart(article);
}

void TMainForm::ReleaseCart() {
  delete CartWindow();
  CartHost& host = CartServices();
  host.MainWindowMaximized = {};
  host.RequestDestroy = {};
  host.PageSetup = nullptr;
  host.PrinterSetup = {};
  host.AskEmailSettings = [] { return ShowEmailSettings(); };
}
