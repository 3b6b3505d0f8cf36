// The skin behind the toolbar areas, the ruler and the border strip; the
// page remarks panel beside the editor; the prototype library's file; the
// HTML export options dialog. The skin's choice works in SkinCommands
// (skin_commands.h) and the frame layouts of the page shown ("*.frm") in
// FrameLayoutCommands (frame_layout_commands.h), made here.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/export_options_dialog.h"
#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/picture_saving.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/splitters.h"
#include "foundation/widgets/tiled_background.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

namespace {

std::string remarkName(int page) { return "remark" + std::to_string(page); }

// A remark as the memo shows it (lines end in "\n") and as it is stored
// (CR LF inside the one-line encoding).
QString remarkText(const std::string& stored, int codePage) {
  QString text = platform::toUnicode(DecodeOneLine(stored), codePage);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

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

QList<QToolBar*> toolbarsOf(TMainForm& form) { return form.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly); }

void showRemarksPanel(TMainForm& form, bool withSender) {
  if (form.FRemarksSwitching || !form.FRemarksMemo) return;
  form.FRemarksSwitching = true;
  try {
    const bool show = withSender ? form.FRemarksMemo->isHidden() : form.AddShowremarks1->isChecked();
    // What the author typed is kept before the panel goes away.
    if (!show) form.StorePageRemark();
    if (show && form.FRemarksMemo->isHidden()) {
      // Beside the page tree, when that is shown, else at the left edge.
      const QWidget* bar = form.FTocSplitter && !form.FTocSplitter->isHidden() ? form.FTocSplitter : nullptr;
      form.FRemarksMemo->move(bar ? bar->geometry().right() + 1 : 0, 0);
    }
    form.FRemarksMemo->setVisible(show);
    form.FRemarksSplitter->setVisible(show);
    form.FRemarksSplitter->move(form.FRemarksMemo->geometry().right() + 1, form.FRemarksSplitter->y());
    form.AddShowremarks1->setChecked(show);
    if (QLayout* layout = form.FRemarksMemo->parentWidget()->layout()) layout->activate();
    if (withSender) form.LoadPageRemark();
  } catch (...) {
    absorbFailure("the remarks panel stays as it was");
  }
  form.FRemarksSwitching = false;
}

} // namespace

// --- building -----------------------------------------------------------------------------

void TMainForm::buildSkins() {
  QWidget* area = Editor->parentWidget();
  PanelBordo = new TQoPanel(area);
  PanelBordo->setObjectName(QStringLiteral("PanelBordo"));
  // Left of everything else aligned to the left.
  PanelBordo->setGeometry(-100, 0, 12, 100);
  SetControlAlign(PanelBordo, TAlign::alLeft);
  PanelBordo->hide();

  FRemarksMemo = new QPlainTextEdit(area);
  FRemarksMemo->setObjectName(QStringLiteral("FRemarksMemo"));
  FRemarksMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  bool isNumber = false;
  int width = ReadOption(QStringLiteral("WRemark")).trimmed().toInt(&isNumber);
  if (!isNumber || width <= 10 || width >= screenWidth - 100) width = 200;
  FRemarksMemo->setGeometry(0, 0, width, 100);
  SetControlAlign(FRemarksMemo, TAlign::alLeft);
  FRemarksMemo->hide();
  connect(FRemarksMemo, &QPlainTextEdit::textChanged, this, [this] { FRemarksMemoTag = 1; });
  auto* bar = new TWQoSplit(area);
  bar->setObjectName(QStringLiteral("FRemarksSplitter"));
  bar->setGeometry(width, 0, 3, 100);
  bar->SetTargetControl(FRemarksMemo);
  SetControlAlign(bar, TAlign::alLeft);
  bar->hide();
  FRemarksSplitter = bar;
  for (QWidget* control : {static_cast<QWidget*>(PanelBordo), static_cast<QWidget*>(FRemarksMemo),
                           static_cast<QWidget*>(bar)})
    area->layout()->addWidget(control);

  // The remark typed is kept before every page change.
  Editor->BeforePageChange = [this](QObject*) { StorePageRemark(); };

  SkinWindow skin;
  skin.DialogParent = this;
  skin.DialogHook = [this] { return SkinDialogHook; };
  skin.Apply = [this] { ApplySkin(); };
  Skins = std::make_unique<SkinCommands>(std::move(skin));
  FrameLayoutWindow layouts;
  layouts.DialogParent = this;
  layouts.SaveHook = [this] { return FrameLayoutSaveHook; };
  layouts.RunFrameSet = [this](TFpropCorn& dialog) { return FrameSetDialogHook ? FrameSetDialogHook(dialog) : dialog.exec(); };
  layouts.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  layouts.Idle = [this]() -> quint8& { return FIdle; };
  FrameLayouts = std::make_unique<FrameLayoutCommands>(*Editor, *mainAEHset, std::move(layouts));
  QDir().mkpath(FrameLayoutCommands::Folder());
  ApplySkin();
}

// --- the skin -------------------------------------------------------------------------------

void TMainForm::ApplySkin() {
  if (LowColorDisplay) return;
  const QString file = SkinCommands::SkinFile();
  QImage picture;
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    // A picture that cannot be read leaves the backgrounds as they are.
    if (!picture.load(file)) return;
    picture = picture.convertToFormat(QImage::Format_RGB32);
  }
  ImageBg2 = picture;
  auto* painter = findChild<SkinBarPainter*>(QStringLiteral("SkinBarPainter"), Qt::FindDirectChildrenOnly);
  if (!painter) painter = new SkinBarPainter(this);
  painter->Tile = picture;
  // The window's own background shows where no toolbar lies; its menu bar,
  // status bar and client area, and what the toolbars hold, keep the plain
  // colour.
  const QList<QWidget*> plainAreas{menuBar(), statusBar(), centralWidget()};
  if (!picture.isNull()) {
    Ruler->SetBackground(picture);
    PanelBordo->SetBackground(picture);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    setPalette(palette);
    setAutoFillBackground(true);
    const QBrush plain = QGuiApplication::palette().window();
    QList<QWidget*> plainOnes = plainAreas;
    for (QToolBar* bar : toolbarsOf(*this)) {
      plainOnes << bar;
      bar->removeEventFilter(painter);
      bar->installEventFilter(painter);
    }
    for (QWidget* area : plainOnes) {
      QPalette own = area->palette();
      own.setBrush(QPalette::Window, plain);
      area->setPalette(own);
    }
  } else {
    Ruler->SetBackground(QImage());
    PanelBordo->SetBackground(QImage());
    setPalette(QPalette());
    setAutoFillBackground(false);
    QList<QWidget*> plainOnes = plainAreas;
    for (QToolBar* bar : toolbarsOf(*this)) {
      plainOnes << bar;
      bar->removeEventFilter(painter);
    }
    for (QWidget* area : plainOnes) area->setPalette(QPalette());
  }
  for (QToolBar* bar : toolbarsOf(*this)) bar->update();
  update();
}

// --- page remarks ---------------------------------------------------------------------------

void TMainForm::AddShowremarks1Click(QObject* Sender) {
  if (!Sender) {
    showRemarksPanel(*this, false);
    return;
  }
  command(MainCommand::ShowRemarks, [this] { showRemarksPanel(*this, true); });
}

void TMainForm::LoadPageRemark() {
  if (!FRemarksMemo) return;
  const int page = Editor->MainPageNumber();
  if (page < 0) return;
  QString text;
  try {
    const TAEHoggetto* settings = aeh::SettingsObject(*mainAEHset);
    text = settings ? remarkText(settings->GetSetting(remarkName(page)), aeh::CodePage(*mainAEHset)) : QString();
    {
      const QSignalBlocker quiet(FRemarksMemo);
      FRemarksMemo->setPlainText(text);
    }
    FRemarksMemoTag = 0;
  } catch (...) {
    absorbFailure("the remarks panel keeps the text it showed");
    return;
  }
  // The first page shown after a load opens the panel when it has a remark.
  if (FShowRemarksPending) {
    FShowRemarksPending = 0;
    if (!text.isEmpty() && FRemarksMemo->isHidden()) {
      AddShowremarks1->setChecked(true);
      AddShowremarks1Click(nullptr);
    }
  }
}

void TMainForm::StorePageRemark() {
  if (!FRemarksMemo || FRemarksMemo->isHidden() || FRemarksMemoTag != 1) return;
  const int page = Editor->MainPageNumber();
  if (page < 0) return;
  FRemarksMemoTag = 0;
  TAEHoggetto* settings = aeh::SettingsObject(*mainAEHset);
  if (!settings) return;
  const std::string name = remarkName(page);
  QString text = FRemarksMemo->toPlainText();
  if (text.isEmpty() && settings->GetSetting(name).empty()) return;
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // An empty text removes the setting.
  settings->SetSetting(name, text.isEmpty() ? std::string() : EncodeOneLine(DocumentBytes(mainAEHset, text)));
  aeh::SetModified(*mainAEHset, true);
}

// --- HTML export options ----------------------------------------------------------------------

int TMainForm::runExportOptions() {
  ExportOptionsHost host;
  host.Converter = mainAEHtoHtml.get();
  host.Document = mainAEHset;
  host.Reload = [this] { LoadExportOptions(); };
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  TFopzExp dialog(host, this);
  if (ExportOptionsHook) {
    dialog.FormShow();
    return ExportOptionsHook(dialog);
  }
  return dialog.exec();
}
