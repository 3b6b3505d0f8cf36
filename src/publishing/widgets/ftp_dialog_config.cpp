// TFftp: the named server configurations under "ftpnet\" + n and the
// "*.ftpc" files that carry one configuration (section "ftp settings").

#include "publishing/widgets/ftp_dialog.h"

#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QSaveFile>

namespace {

const char* const NetKey = "ftpnet";
const char* const FtpcSection = "ftp settings";
const char* const FtpcFilter = "Configurazione FTP (*.txt;*.ftpc)|*.txt;*.ftpc";
const char* const DialogCaption = "Pubblicazione in rete tramite FTP";
// Shown for a configuration without a server, and taken by a "*.ftpc" file
// without a web address.
const char* const PlaceholderServer = "ftp.example.com";
const char* const DefaultWebAddress = "https://www.example.com/";

QString configKey(int index) { return QLatin1String(NetKey) + QLatin1Char('\\') + QString::number(index); }

QString readConfig(int index, const char* name, const QString& fallback = QString()) {
  const QString value = ReadSubOption(configKey(index), QLatin1String(name));
  return value.isEmpty() ? fallback : value;
}

void writeConfig(int index, const char* name, const QString& value) {
  WriteSubOption(configKey(index), QLatin1String(name), value);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A folder typed without its leading "/" gets one.
QString withLeadingSlash(const QString& folder) {
  return !folder.isEmpty() && !folder.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + folder : folder;
}

// "ftp://" or "ftp:\\" typed before the host name is dropped, then blanks.
QString bareServer(const QString& text) {
  QString server = text;
  const QString lower = server.toLower();
  if (lower.startsWith(QLatin1String("ftp://")) || lower.startsWith(QLatin1String("ftp:\\\\"))) server = server.mid(6);
  return server.trimmed();
}

int numberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

} // namespace

void TFftp::LoadConfigurationNames() {
  Loading = 1;
  CBconfig->clear();
  const int count = numberOr(ReadSubOption(QLatin1String(NetKey), QStringLiteral("numConfTot")), 0);
  for (int n = 0; n < count; ++n) CBconfig->addItem(readConfig(n, "nomeConf"));
  Loading = 0;
}

void TFftp::SelectConfiguration() {
  ConfigIndex = numberOr(ReadSubOption(QLatin1String(NetKey), QStringLiteral("NumSelectedConf") + QString::number(Mode)), 0);
  if (ConfigIndex < 0 || ConfigIndex >= CBconfig->count()) ConfigIndex = 0;
  LoadConfiguration();
}

void TFftp::LoadConfiguration() {
  const quint8 wasLoading = Loading;
  Loading = 1;
  const int n = ConfigIndex;
  Eserver->setText(readConfig(n, "server", QLatin1String(PlaceholderServer)));
  SEtimeout->setText(readConfig(n, "timeout", QStringLiteral("30")));
  SEporta->setText(readConfig(n, "port", QStringLiteral("21")));
  EBaseDir->setText(readConfig(n, "BaseDir", QStringLiteral("/")));
  Eutente->setText(readConfig(n, "user", QStringLiteral("unknown")));
  Ewww->setText(readConfig(n, "www"));
  Escript->setText(readConfig(n, "script"));
  Mscript->setPlainText(readConfig(n, "scriptm"));
  CBscript->setChecked(readConfig(n, "useScript") == QLatin1String("1"));
  CBpass->setChecked(readConfig(n, "savePass") == QLatin1String("1"));
  CBpassive->setChecked(readConfig(n, "passive") == QLatin1String("1"));
  if (CBpass->isChecked()) {
    const QString pass = readConfig(n, "pass");
    if (!pass.isEmpty()) Epass->setText(pass);
  }
  if (n >= 0 && n < CBconfig->count()) CBconfig->setCurrentIndex(n);
  ApplyConfiguration();
  Loading = wasLoading;
  PageControl1Change();
}

void TFftp::SaveConfiguration() {
  const int n = ConfigIndex;
  if (n < 0 || n >= CBconfig->count()) return;
  Eserver->setText(bareServer(Eserver->text()));
  writeConfig(n, "server", Eserver->text());
  writeConfig(n, "timeout", QString::number(SEtimeout->Value()));
  writeConfig(n, "port", QString::number(SEporta->Value()));
  EBaseDir->setText(withLeadingSlash(EBaseDir->text().trimmed()));
  writeConfig(n, "BaseDir", EBaseDir->text());
  Eutente->setText(Eutente->text().trimmed());
  writeConfig(n, "user", Eutente->text());
  writeConfig(n, "www", Ewww->text());
  writeConfig(n, "script", Escript->text());
  writeConfig(n, "scriptm", Mscript->toPlainText());
  writeConfig(n, "useScript", flag(CBscript->isChecked()));
  writeConfig(n, "savePass", flag(CBpass->isChecked()));
  writeConfig(n, "passive", flag(CBpassive->isChecked()));
  // Unticked, a password kept earlier stays where it is.
  if (CBpass->isChecked()) writeConfig(n, "pass", Epass->text());
  writeConfig(n, "nomeConf", CBconfig->itemText(n));
}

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
    Loading = 1;
    SaveConfiguration();
    ConfigIndex = CBconfig->currentIndex();
    LoadConfiguration();
    Loading = 0;
    if (Mode <= 2) BconnettiClick();
  }
  ResetButtons();
}

void TFftp::BnuovaClick() {
  SaveConfiguration();
  QString name;
  const QString prompt = QStringLiteral("Inserisci il nome per la nuova configurazione server");
  bool ok = false;
  if (AskName) ok = AskName(prompt, name);
  else name = QInputDialog::getText(this, QLatin1String(DialogCaption), prompt, QLineEdit::Normal, QString(), &ok);
  if (!ok || name.isEmpty()) return;
  Loading = 1;
  CBconfig->addItem(name);
  const QString countText = ReadSubOption(QLatin1String(NetKey), QStringLiteral("numConfTot"));
  const int count = countText.isEmpty() ? 1 : numberOr(countText, 0);
  WriteSubOption(QLatin1String(NetKey), QStringLiteral("numConfTot"), QString::number(count + 1));
  CBconfig->setCurrentIndex(CBconfig->count() - 1);
  ConfigIndex = CBconfig->currentIndex();
  LoadConfiguration();
  Loading = 0;
}

void TFftp::BrinominaClick() {
  const QString prompt =
      QStringLiteral("Rinomina la configurazione \"") + CBconfig->currentText() + QStringLiteral("\":");
  QString name = CBconfig->currentText();
  bool ok = false;
  if (AskName) ok = AskName(prompt, name);
  else name = QInputDialog::getText(this, QLatin1String(DialogCaption), prompt, QLineEdit::Normal, name, &ok);
  if (!ok || name.isEmpty() || ConfigIndex < 0 || ConfigIndex >= CBconfig->count()) return;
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
  }
  ApplyConfiguration();
  if (Mode <= 2) BconnettiClick();
}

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
  platform::IniFile ini;
  const QString section = QLatin1String(FtpcSection);
  ini.writeString(section, QStringLiteral("label"), CBconfig->currentText());
  ini.writeString(section, QStringLiteral("ftpserver"), Eserver->text());
  ini.writeString(section, QStringLiteral("timeout"), SEtimeout->text());
  ini.writeString(section, QStringLiteral("port"), SEporta->text());
  ini.writeString(section, QStringLiteral("initial-remote-folder"), EBaseDir->text());
  ini.writeString(section, QStringLiteral("username"), Eutente->text());
  // The file carries the password whether or not it is kept here: the
  // author asked for a file that can connect.
  ini.writeString(section, QStringLiteral("password"), Epass2->text());
  ini.writeString(section, QStringLiteral("passwords"), flag(CBpass->isChecked()));
  ini.writeString(section, QStringLiteral("passive"), flag(CBpassive->isChecked()));
  ini.writeString(section, QStringLiteral("www-url-label"), Ewww->text());
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(ini.toBytes()) < 0 || !out.commit())
    MsgError(QStringLiteral("Errore nella scrittura file ") + file);
}

void TFftp::BloadftpClick() {
  if (MsgYesNo(Bnuova->text() + QStringLiteral("?")) == 6) BnuovaClick();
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
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Impossibile leggere il file ") + file);
    return;
  }
  platform::IniFile ini;
  ini.loadFromBytes(in.readAll());
  const QString section = QLatin1String(FtpcSection);
  auto value = [&](const char* name, const QString& fallback) {
    return ini.readString(section, QLatin1String(name), fallback);
  };
  Eserver->setText(value("ftpserver", QString()));
  SEtimeout->setText(value("timeout", QStringLiteral("60")));
  SEporta->setText(value("port", QStringLiteral("21")));
  EBaseDir->setText(value("initial-remote-folder", QStringLiteral("/")));
  Eutente->setText(value("username", QString()));
  Epass2->setText(value("password", QString()));
  Epass->setText(Epass2->text());
  CBpass->setChecked(value("passwords", QStringLiteral("1")) == QLatin1String("1"));
  CBpassive->setChecked(value("passive", QStringLiteral("1")) == QLatin1String("1"));
  Ewww->setText(value("www-url-label", QLatin1String(DefaultWebAddress)));
}

void TFftp::EBaseDirExit() { EBaseDir->setText(withLeadingSlash(EBaseDir->text())); }
