// TFftp: the named server configurations under "ftpnet\" + n and the
// "*.ftpc" files that carry one configuration (section "ftp settings").

#include "publishing/widgets/ftp_dialog.h"

#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/spin_edit.h"
#include "publishing/ftp_configurations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char* const FtpcFilter = "Configurazione FTP (*.txt;*.ftpc)|*.txt;*.ftpc";
const char* const DialogCaption = "Pubblicazione in rete tramite FTP";

// Surrounding blanks are ignored, but the rest must be a whole number: " 2121 " gives 2121, while
// "", "21a" and "2.5" give the fallback. There is no range check, so "-5" comes back as -5.
int numberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

} // namespace

// Refilling the combo moves its current index. While Loading is set, CBconfigClick neither saves
// nor loads, so the fields cannot end up stored under an index that only the refill produced.
void TFftp::LoadConfigurationNames() {
  Loading = 1;
  CBconfig->clear();
  CBconfig->addItems(FtpConfigurationNames());
  Loading = 0;
}

// The names must be in the combo already, because the remembered index is checked against its
// count: a stored 4 with three names falls back to 0. With an empty list the index is still 0, and
// SaveConfiguration then refuses to write.
void TFftp::SelectConfiguration() {
  ConfigIndex = FtpSelectedConfiguration(Mode);
  if (ConfigIndex < 0 || ConfigIndex >= CBconfig->count()) ConfigIndex = 0;
  LoadConfiguration();
}

void TFftp::LoadConfiguration() {
  // Put back at the end rather than cleared: CBconfigClick and BnuovaClick call this with Loading
  // already set and need it to stay set afterwards.
  const quint8 wasLoading = Loading;
  Loading = 1;
  const FtpConfiguration c = ReadFtpConfiguration(ConfigIndex);
  // The password in the box was typed or kept for this server and user.
  const QString serverBefore = Eserver->text().trimmed();
  const QString userBefore = Eutente->text().trimmed();
  Eserver->setText(c.Server);
  SEtimeout->setText(QString::number(c.Timeout));
  SEporta->setText(QString::number(c.Port));
  EBaseDir->setText(c.BaseDir);
  Eutente->setText(c.User);
  Ewww->setText(c.Www);
  Escript->setText(c.Script);
  Mscript->setPlainText(c.ScriptParameters);
  CBscript->setChecked(c.UseScript);
  CBpass->setChecked(c.SavePass);
  CBpassive->setChecked(c.Passive);
  // A configuration without a password of its own never gets another
  // server's or user's: switching would send it there on the next log-in.
  if (c.SavePass && !c.Password.isEmpty()) Epass->setText(c.Password);
  else if (c.Server.trimmed() != serverBefore || c.User.trimmed() != userBefore) Epass->clear();
  if (ConfigIndex >= 0 && ConfigIndex < CBconfig->count()) CBconfig->setCurrentIndex(ConfigIndex);
  // Reads the edits, not c, so it has to come after they are filled.
  ApplyConfiguration();
  Loading = wasLoading;
  PageControl1Change();
}

// Stores the fields under ConfigIndex, not under the combo's current row. While a switch is under
// way the two differ, and ConfigIndex still names the configuration the fields belong to.
void TFftp::SaveConfiguration() {
  if (ConfigIndex < 0 || ConfigIndex >= CBconfig->count()) return;
  FtpConfiguration c;
  c.Name = CBconfig->itemText(ConfigIndex);
  c.Server = Eserver->text();
  c.Timeout = SEtimeout->Value();
  c.Port = SEporta->Value();
  c.BaseDir = EBaseDir->text();
  c.User = Eutente->text();
  c.Www = Ewww->text();
  c.Script = Escript->text();
  c.ScriptParameters = Mscript->toPlainText();
  c.UseScript = CBscript->isChecked();
  c.SavePass = CBpass->isChecked();
  c.Passive = CBpassive->isChecked();
  c.Password = Epass->text();
  // The save returns the values as stored; showing them keeps the edits, and what
  // ApplyConfiguration later reads from them, in step with the stored configuration.
  const FtpConfiguration stored = SaveFtpConfiguration(ConfigIndex, c);
  Eserver->setText(stored.Server);
  EBaseDir->setText(stored.BaseDir);
  Eutente->setText(stored.User);
}

// Modes 0 and 1 set up the first connection, mode 2 the second, and mode 3 has none to set up. The
// password is not handed over here.
void TFftp::ApplyConfiguration() {
  TQoFtpTxRxBar* bar = Mode <= 1 ? RxBar : Mode == 2 ? RxBar2 : nullptr;
  if (!bar) return;
  TMyFtpClient* client = bar->Comm->Client();
  client->SetHostName(Eserver->text().trimmed());
  client->SetPort(numberOr(SEporta->text(), 21));
  client->SetTimeout(numberOr(SEtimeout->text(), 30));
  client->SetUserName(Eutente->text().trimmed());
  client->SetPassive(CBpassive->isChecked());
}

void TFftp::CBconfigClick() {
  Disconnect();
  LabelStatus->clear();
  if (!Loading) {
    // Moving from row 0 to row 2, the fields are first saved under 0, then ConfigIndex becomes 2
    // and its values are loaded. Changing ConfigIndex before the save would overwrite
    // configuration 2 with the settings of 0.
    Loading = 1;
    SaveConfiguration();
    ConfigIndex = CBconfig->currentIndex();
    LoadConfiguration();
    Loading = 0;
    if (Mode <= 2) BconnettiClick();
  }
  ResetButtons();
}

bool TFftp::BnuovaClick() {
  // Saved before asking, since loading the new configuration replaces every field. Cancelling
  // therefore still stores the current edits.
  SaveConfiguration();
  QString name;
  const QString prompt = QStringLiteral("Inserisci il nome per la nuova configurazione server");
  bool ok = false;
  if (AskName) ok = AskName(prompt, name);
  else name = InputText(this, QLatin1String(DialogCaption), prompt, QString(), &ok);
  if (!ok || name.isEmpty()) return false;
  // Selecting the new row must not run the save and load of CBconfigClick. With three
  // configurations the new one gets index 3; its name is only in the combo until SaveConfiguration
  // takes it from there.
  Loading = 1;
  CBconfig->addItem(name);
  AddFtpConfigurationCount();
  CBconfig->setCurrentIndex(CBconfig->count() - 1);
  ConfigIndex = CBconfig->currentIndex();
  LoadConfiguration();
  Loading = 0;
  // The new configuration is another server: the session of the one
  // before is closed, as when a configuration is chosen, or "Pubblica"
  // would go on sending there under the new name.
  Disconnect();
  try {
    QoFTPlistView2->Disconnect();
  } catch (...) {
    absorbFailure("the connection is dropped either way");
  }
  LabelStatus->clear();
  // The version and address on show still belonged to the previous server.
  ReadServerVersion();
  ShowMainPageAddress();
  return true;
}

void TFftp::BrinominaClick() {
  const QString prompt =
      QStringLiteral("Rinomina la configurazione \"") + CBconfig->currentText() + QStringLiteral("\":");
  QString name = CBconfig->currentText();
  bool ok = false;
  if (AskName) ok = AskName(prompt, name);
  else name = InputText(this, QLatin1String(DialogCaption), prompt, name, &ok);
  if (!ok || name.isEmpty() || ConfigIndex < 0 || ConfigIndex >= CBconfig->count()) return;
  // Loading stays set across CBconfigClick, which then only disconnects, clears the status and
  // resets the buttons. The save is made here because it takes the new name from the combo's item.
  Loading = 1;
  CBconfig->setItemText(ConfigIndex, name);
  SaveConfiguration();
  CBconfigClick();
  Loading = 0;
}

void TFftp::BsetClick() {
  SaveConfiguration();
  try {
    Disconnect();
  } catch (...) {
    absorbFailure("the connection is dropped either way; the configuration connects afresh");
  }
  // Follows the save, which may have rewritten the edits, and the disconnect, so that the next
  // connection starts with the new settings.
  ApplyConfiguration();
  if (Mode <= 2) BconnettiClick();
}

// Exports what the fields show, edits not yet saved included. The script settings are not put into
// the file's configuration.
void TFftp::BsaveftpClick() {
  QString file;
  if (AskFtpcFile) {
    file = AskFtpcFile(true);
  } else {
    TQoSaveDialog dialog(this);
    dialog.SetOwnerWindow(this);
    dialog.SetFilter(QLatin1String(FtpcFilter));
    dialog.SetDefaultExt(QStringLiteral("txt"));
    if (dialog.Execute()) file = dialog.FileName();
  }
  if (file.isEmpty()) return;
  FtpConfiguration c;
  c.Name = CBconfig->currentText();
  c.Server = Eserver->text();
  c.Timeout = numberOr(SEtimeout->text(), 0);
  c.Port = numberOr(SEporta->text(), 0);
  c.BaseDir = EBaseDir->text();
  c.User = Eutente->text();
  // Written only when "Salva password" is ticked.
  c.Password = Epass2->text();
  c.SavePass = CBpass->isChecked();
  c.Passive = CBpassive->isChecked();
  c.Www = Ewww->text();
  QString error;
  if (!WriteFtpcFile(file, c, &error)) MsgError(error);
}

void TFftp::BloadftpClick() {
  // The file was to fill a new configuration: with none made (the name
  // not given), it would fill the current one, whose settings the next
  // save would lose.
  if (MsgYesNo(Bnuova->text() + QStringLiteral("?")) == platform::ResultYes && !BnuovaClick()) return;
  QString file;
  if (AskFtpcFile) {
    file = AskFtpcFile(false);
  } else {
    TQoOpenDialog dialog(this);
    dialog.SetOwnerWindow(this);
    dialog.SetFilter(QLatin1String(FtpcFilter));
    dialog.SetOptions(dialog.Options() | ofFileMustExist);
    if (dialog.Execute()) file = dialog.FileName();
  }
  if (file.isEmpty()) return;
  // Filled apart from the edits, so a file that cannot be read leaves them untouched.
  FtpConfiguration c;
  if (!ReadFtpcFile(file, c)) {
    MsgError(QStringLiteral("Il file non contiene una configurazione FTP: ") + file);
    return;
  }
  // Only the edits change: nothing is stored or given to the connection until a later save or
  // apply. The combo keeps its name, and the script fields keep their contents.
  Eserver->setText(c.Server);
  SEtimeout->setText(QString::number(c.Timeout));
  SEporta->setText(QString::number(c.Port));
  EBaseDir->setText(c.BaseDir);
  Eutente->setText(c.User);
  // Both password edits are set because SaveConfiguration reads Epass and BsaveftpClick reads
  // Epass2.
  Epass2->setText(c.Password);
  Epass->setText(c.Password);
  CBpass->setChecked(c.SavePass);
  CBpassive->setChecked(c.Passive);
  Ewww->setText(c.Www);
}

void TFftp::EBaseDirExit() { EBaseDir->setText(NormalizedFtpFolder(EBaseDir->text())); }
