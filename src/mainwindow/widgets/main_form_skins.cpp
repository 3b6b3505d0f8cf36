// The border strip and the page remarks panel beside the editor. The skin
// works in SkinCommands (skin_commands.h), the remarks panel in PageRemarks
// (page_remarks.h) and the frame layouts of the page shown ("*.frm") in
// FrameLayoutCommands (frame_layout_commands.h), made here.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/splitters.h"
#include "foundation/widgets/tiled_background.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>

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

  PageRemarksWindow remarks;
  remarks.Document = mainAEHset;
  remarks.Editor = Editor;
  remarks.Memo = FRemarksMemo;
  remarks.Splitter = FRemarksSplitter;
  remarks.Item = AddShowremarks1;
  remarks.TreeBar = FTocSplitter;
  remarks.Stored = [this] { Session->SetModified(true); };
  Remarks = std::make_unique<PageRemarks>(std::move(remarks));
  // The remark typed is kept before every page change.
  Editor->BeforePageChange = [this](QObject*) { Remarks->Store(); };

  Skins = std::make_unique<SkinCommands>(*this, SkinWindow{this, Ruler, PanelBordo});
  FrameLayouts = std::make_unique<FrameLayoutCommands>(*this, *Editor, *mainAEHset);
  QDir().mkpath(FrameLayoutCommands::Folder());
  Skins->Apply();
}
