#include "mainwindow/widgets/skin_commands.h"

#include "foundation/option_store.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

const QString SkinOption = QStringLiteral("skinf");

} // namespace

SkinCommands::SkinCommands(SkinWindow window) : window_(std::move(window)) {}

QString SkinCommands::SkinFile() { return ReadOption(SkinOption); }

void SkinCommands::ChooseSkin() {
  const QString current = SkinFile();
  QString file = !current.isEmpty() && QFileInfo::exists(current)
                     ? current
                     : QCoreApplication::applicationDirPath() + QLatin1Char('/');
  bool chosen = false;
  if (const auto hook = window_.DialogHook ? window_.DialogHook() : nullptr) {
    chosen = hook(file);
  } else {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
      patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    file = QFileDialog::getOpenFileName(window_.DialogParent, QStringLiteral("Skin"), file,
                                        QStringLiteral("Immagini (") + patterns.join(QLatin1Char(' ')) +
                                            QStringLiteral(");;Tutti i file (*)"));
    chosen = !file.isEmpty();
  }
  // Cancel, like a file that does not exist, takes the skin away.
  WriteOption(SkinOption, chosen && QFileInfo(file).isFile() ? file : QString());
  window_.Apply();
}
