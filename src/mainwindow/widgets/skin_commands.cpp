#include "mainwindow/widgets/skin_commands.h"

#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/picture_saving.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/tiled_background.h"
#include "mainwindow/widgets/main_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

namespace {

const QString SkinOption = QStringLiteral("skinf");

// Paints the skin behind the toolbars in place of their panel (the style
// paints a panel from a plain colour), keeping their handle; the tiles line
// up with those of the window around them.
class SkinBarPainter : public QObject {
 public:
  explicit SkinBarPainter(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("SkinBarPainter")); }
  QImage Tile;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* bar = qobject_cast<QToolBar*>(watched);
    if (!bar || event->type() != QEvent::Paint || Tile.isNull()) return false;
    QPainter painter(bar);
    painter.setBrushOrigin(-bar->mapTo(bar->window(), QPoint(0, 0)));
    painter.fillRect(bar->rect(), QBrush(Tile));
    if (bar->isMovable()) {
      QStyleOptionToolBar option;
      option.initFrom(bar);
      if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
      option.rect = bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar);
      if (option.rect.isValid()) bar->style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, bar);
    }
    return true;
  }
};

} // namespace

SkinCommands::SkinCommands(MainServices& services, SkinWindow window) : services_(services), window_(window) {}

QString SkinCommands::SkinFile() { return ReadOption(SkinOption); }

void SkinCommands::ChooseSkin() {
  const QString current = SkinFile();
  QString file = !current.isEmpty() && QFileInfo::exists(current)
                     ? current
                     : QCoreApplication::applicationDirPath() + QLatin1Char('/');
  bool chosen = false;
  if (services_.SkinDialogHook) {
    chosen = services_.SkinDialogHook(file);
  } else {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
      patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    file = QFileDialog::getOpenFileName(window_.Window, QStringLiteral("Skin"), file,
                                        QStringLiteral("Immagini (") + patterns.join(QLatin1Char(' ')) +
                                            QStringLiteral(");;Tutti i file (*)"));
    chosen = !file.isEmpty();
  }
  const bool existing = chosen && QFileInfo(file).isFile();
  // A file that is no picture is told, and the skin shown stays the one
  // the option names (it would be gone at the next start).
  if (existing && QImage(file).isNull()) {
    MsgError(QStringLiteral("Impossibile leggere l'immagine: ") + QDir::toNativeSeparators(file));
    return;
  }
  // Cancel, like a file that does not exist, takes the skin away.
  WriteOption(SkinOption, existing ? file : QString());
  Apply();
}

void SkinCommands::Apply() {
  if (LowColorDisplay) return;
  const QString file = SkinFile();
  QImage picture;
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    // A picture that cannot be read leaves the backgrounds as they are.
    if (!picture.load(file)) return;
    picture = picture.convertToFormat(QImage::Format_RGB32);
  }
  picture_ = picture;
  QMainWindow& window = *window_.Window;
  const QList<QToolBar*> toolbars = window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
  auto* painter = window.findChild<SkinBarPainter*>(QStringLiteral("SkinBarPainter"), Qt::FindDirectChildrenOnly);
  if (!painter) painter = new SkinBarPainter(&window);
  painter->Tile = picture;
  // The window's own background shows where no toolbar lies; its menu bar,
  // status bar and client area, and what the toolbars hold, keep the plain
  // colour.
  const QList<QWidget*> plainAreas{window.menuBar(), window.statusBar(), window.centralWidget()};
  if (!picture.isNull()) {
    window_.Ruler->SetBackground(picture);
    window_.Border->SetBackground(picture);
    QPalette palette = window.palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const QBrush plain = QGuiApplication::palette().window();
    QList<QWidget*> plainOnes = plainAreas;
    for (QToolBar* bar : toolbars) {
      plainOnes << bar;
      bar->removeEventFilter(painter);
      bar->installEventFilter(painter);
    }
    for (QWidget* area : plainOnes) {
      QPalette own = area->palette();
      own.setBrush(QPalette::Window, plain);
      area->setPalette(own);
    }
    // A bar that does not fill its background would show the window's tiles
    // through (the status bar behind its texts).
    for (QWidget* area : plainAreas)
      if (area) area->setAutoFillBackground(true);
  } else {
    window_.Ruler->SetBackground(QImage());
    window_.Border->SetBackground(QImage());
    window.setPalette(QPalette());
    window.setAutoFillBackground(false);
    QList<QWidget*> plainOnes = plainAreas;
    for (QToolBar* bar : toolbars) {
      plainOnes << bar;
      bar->removeEventFilter(painter);
    }
    for (QWidget* area : plainOnes) area->setPalette(QPalette());
  }
  for (QToolBar* bar : toolbars) bar->update();
  window.update();
}
