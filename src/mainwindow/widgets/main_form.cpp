// The main window's construction and life cycle: components, menus,
// toolbars, the status bar, settings, showing, activation and closing.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "editor/widgets/text_box/hint_window.h"

#include "dialogs/links/widgets/search_window.h"

#include "converters/frame_set_converters.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/demo_window.h"
#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/cursor_set.h"
#include "dialogs/properties/widgets/tips_window.h"
#include "document/document_container.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/text_box/undo_pick_list.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/file_listing.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_state.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/start_tips.h"
#include "mainwindow/window_placement.h"
#include "platform/data_folder.h"
#include "platform/icon_theme_cache.h"
#include "platform/widgets/backing_store_pages.h"
#include "platform/widgets/ending_loops.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

TMainForm* MainForm = nullptr;

namespace {

const char* const ToolbarKey = "toolbar";
// The window's place is kept under "forms\" + this name.
const char* const MainFormPlacement = "MainForm";

// A page shown gives its box the focus once the messages pending now are
// handled. A page shown from the page tree leaves the keys in the tree, so
// that the arrow keys go on through the pages: those attempts are made here
// and the tree takes the focus back.
void keepKeysInTree(TInsiemeCornici& editor, QWidget& tree) {
  editor.SettleRefocus();
  tree.setFocus();
}

// Ctrl+C, Ctrl+V, Ctrl+X or Ctrl+Z typed in a text field of the window other
// than the editor (the remarks panel, the address and style boxes): the field
// copies, pastes, cuts or undoes in its own text. So does a field of a form
// on a page shown read-only, where the author tries the form as a reader
// fills it in; while the page is edited the keys act on the field's object.
bool fieldKeepsKey(const QWidget* widget, const TInsiemeCornici& editor, int key, Qt::KeyboardModifiers shift) {
  if (key != Qt::Key_C && key != Qt::Key_V && key != Qt::Key_X && key != Qt::Key_Z) return false;
  if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::ControlModifier)
    return false;
  if (!widget || widget == &editor || (editor.isAncestorOf(widget) && !editor.ReadOnly)) return false;
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  MainForm = this;
  Window = this;
  Widgets = this;
  MainWindowClosing = false;
  MainWindowCloseQuery = false;
  setObjectName(QStringLiteral("MainForm"));
  MsgCaption = QStringLiteral("Quillory");
  // Every tooltip of the program is the page editor's hint window.
  InstallBoxHintWindow();
  // Without a desktop that names its icon theme, the distribution's own.
  QStringList iconPaths = QIcon::themeSearchPaths();
  for (const QString& folder :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
    if (!iconPaths.contains(folder)) iconPaths << folder;
  // Setting the paths drops what Qt read of the themes, which a later window
  // of the process would read again.
  if (iconPaths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(iconPaths);
  // Asked of the themes' caches first: Qt's lookup of a name its theme lacks
  // reads the index of every theme it falls back to ("hicolor": 650 folders).
  if (!platform::ThemeHasIcon(QStringLiteral("document-open")) &&
      !platform::ThemeHasIcon(QStringLiteral("document-open-symbolic")))
    QIcon::setThemeName(QStringLiteral("Adwaita"));

  mainAEHset = new TAEHset(this);
  mainAEHset->setObjectName(QStringLiteral("mainAEHset"));
  InstallEditorViewFactories(*mainAEHset);
  mainAEHset->UndoList().PickList = [](QObject* control, const QStringList& captions) {
    return ShowUndoPickList(control, captions);
  };
  mainAEHset->OnBeforeNew = [this](TAEHset*) { Following->BeforeMainDocumentReplaced(); };
  mainAEHset->OnAfterNew = [this](TAEHset*) {
    Styles->FillStyleBox();
    Following->AfterMainDocumentReplaced();
    // The tree showed the pages of the document that went.
    refreshPageTree();
  };

  PanelSottoInsiemeCornici = new QWidget(this);
  PanelSottoInsiemeCornici->setObjectName(QStringLiteral("PanelSottoInsiemeCornici"));
  auto* layout = new QVBoxLayout(PanelSottoInsiemeCornici);
  layout->setContentsMargins(0, 0, 0, 0);
  Ruler = new TQoRuler(PanelSottoInsiemeCornici);
  Ruler->setObjectName(QStringLiteral("Ruler"));
  Ruler->SetUnitOfMeasure(umMillimeters);
  Ruler->setFixedHeight(Ruler->sizeHint().height() > 0 ? Ruler->sizeHint().height() : 24);
  Ruler->OnIndentChangedAfterMove = [this](QObject*) { Editing->ApplyRuler({.First = Ruler->Indent()}); };
  Ruler->OnLeftChangedAfterMove = [this](QObject*) { Editing->ApplyRuler({.Left = Ruler->MargLeft()}); };
  Ruler->OnIAndLChangedAfterMove = [this](QObject*) {
    Editing->ApplyRuler({.First = Ruler->Indent(), .Left = Ruler->MargLeft()});
  };
  Ruler->OnRightChangedAfterMove = [this](QObject*) { Editing->ApplyRuler({.Right = Ruler->MargRight()}); };
  Ruler->OnMoveStart = [this](QObject*) { Styles->RulerMoveStart(); };
  Ruler->OnMoveStop = [this](QObject*) { Styles->RulerMoveStop(); };
  Ruler->OnGetTarget = [this](QObject*, QWidget*& target) {
    if (auto* box = qobject_cast<QWidget*>(Editor->ActiveControl.data())) target = box->parentWidget();
  };
  Ruler->hide();
  layout->addWidget(Ruler);
  Editor = new TInsiemeCornici(PanelSottoInsiemeCornici);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->SetHintMoveToCreate(QStringLiteral("Muovi per creare cornici"));
  Editor->ActivePreview = true;
  // The text boxes copy RTF and plain text through the converters.
  Editor->Converters = FrameSetConverters();
  static MessageBoxQuestions converterQuestions;
  mainAEHtoHtml = std::make_unique<TAEHtoHtml>();
  mainAEHtortf = std::make_unique<TAEHtortf>();
  mainAEHtoTxt = std::make_unique<TAEHtoTxt>();
  for (TAEHconv* converter : {static_cast<TAEHconv*>(mainAEHtoHtml.get()), static_cast<TAEHconv*>(mainAEHtortf.get()),
                              static_cast<TAEHconv*>(mainAEHtoTxt.get())})
    converter->Questions = &converterQuestions;
  layout->addWidget(Editor);
  setCentralWidget(PanelSottoInsiemeCornici);
  buildEditingServices();

  buildCommands();
  buildMenus();
  N28 = Anteprima1->findChild<QAction*>(QStringLiteral("N28"), Qt::FindDirectChildrenOnly);
  N28->setVisible(false);
  Internet2->menuAction()->setVisible(false);
  buildToolbars();
  buildStyles();
  buildStatusBar();
  buildContextMenus();
  buildPages();
  buildLinks();
  buildInsertMenus();
  buildPrinting();
  buildPublishing();
  buildSession();
  buildModes();
  buildTools();
  buildSkins();
  buildHelp();

  FPendingTimer = Qo100Timer->AddTimer();
  FPendingTimer->SetInterval(300);
  // The action runs after the clock's tick, not inside it: it may open a
  // modal dialog, and a tick does not come again while its handler runs, so
  // the clock would stand still as long as the dialog is open (the FTP
  // dialog would never connect, nor any other client fire).
  FPendingTimer->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!closing_ && !destroyed_) RunPendingAction();
        },
        Qt::QueuedConnection);
  });
  Qo100Timer->SetEnabled(true);

  buildOptions();

  writeDefaultConfigurations();
  Session->SetCaption(QString::fromLatin1(UntitledName));
  ApplySettings();
  BuildPluginMenus();
  Session->LoadExportOptions();
  // The file lists follow these from now on (the options dialog changes them).
  FolderMonitor = Settings.FolderMonitor;
  SuppressDrive = Settings.SuppressDrive;
  bindEditor();
  Editor->LinkedSpellChecker = QoSpellChecker1;
  // The dictionary is read once the window is painted (event()).
  Options->StartSpeller(true);
  restorePlacement();
  HideEditingToolbars();
  setAcceptDrops(true);

  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) AppActivate();
    else AppDeActivate();
  });
  // Paste stays available whatever the clipboard holds (the text box decides
  // what it takes of it): a change of the clipboard only runs the status pass.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateCommandStatus(); });
  qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
  // No signal reaches the window's handlers once it goes: the window hides
  // while its widgets go, and the style box losing the focus then would
  // choose a style in a window that is no longer whole.
  disconnect(ParStyle, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
  qApp->removeEventFilter(this);
  FinishEndOnSignal();
  FormDestroy();
  Qo100Timer->RemoveTimer(FPendingTimer);
  FPendingTimer = nullptr;
  if (Editor) Editor->SetLinkedAEHset(nullptr);
  if (MainForm == this) {
    MainForm = nullptr;
    TAEHCustomFrameSet::PagePrinter = nullptr;
  }
}

QString TMainForm::ExamplesFolder() const { return HelpCommands::ExamplesFolder(); }

QString TMainForm::TemplatesFolder() const { return DocumentSession::TemplatesFolder(); }

// --- construction -------------------------------------------------------------------------

// The toolbars take these by name (main_commands.cpp).
void TMainForm::buildToolbarBoxes() {
  FontName = new TFFontComboBox(this);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setToolTip(QStringLiteral("Cambia font"));
  FontName->setStatusTip(FontName->toolTip());
  FontName->setMinimumWidth(150);
  FontName->OnClick = [this](QObject*) {
    if (!FUpdatingControls) Editing->SetFontName(FontName->FontName());
  };
  FontName->SetFontSource(&TFFontComboBox::DocumentFonts);
  FontSize = new TQoSpinEdit(this);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->SetMinValue(1);
  FontSize->SetMaxValue(999);
  FontSize->setFixedWidth(56);
  FontSize->SetValue(10);
  FontSize->OnReturn = [this](QObject*) { Styles->ApplySizeBox(); };
  FontSize->OnBtnClick = [this](QObject*) { Styles->ApplySizeBox(); };
  FontColor = new TFColorComboBox(this);
  FontColor->setObjectName(QStringLiteral("FontColor"));
  FontColor->SetDisplayNames(false);
  FontColor->setFixedWidth(52);
  FontColor->OnClick = [this](QObject*) {
    if (!FUpdatingControls) Editing->SetColor(FontColor->ColorValue());
  };
  // The custom item: the colour dialog, preset with the box's colour (red in
  // the low byte); the choice becomes the box's colour, applied when clicked.
  FontColor->OnCustomColor = [this](QObject*) {
    const QColor chosen = QColorDialog::getColor(QColorOf(FontColor->ColorValue()), this);
    if (chosen.isValid()) FontColor->SetColorValue(ColorValueOf(chosen));
  };
  ParStyle = new QComboBox(this);
  ParStyle->setObjectName(QStringLiteral("ParStyle"));
  ParStyle->setToolTip(QStringLiteral("Cambia stile"));
  ParStyle->setStatusTip(ParStyle->toolTip());
  ParStyle->setEditable(true);
  ParStyle->setInsertPolicy(QComboBox::NoInsert);
  ParStyle->setMinimumWidth(140);
  ParStyle->setEditText(QStringLiteral("[nessuno stile...]"));
  connect(ParStyle, &QComboBox::activated, this, [this](int) {
    if (!FHelpMode && !FUpdatingControls) Editing->ChooseStyle(ParStyle->currentText());
  });
  ParStyle->lineEdit()->installEventFilter(this);
}

void TMainForm::buildStatusBar() {
  static const int widths[4] = {100, 80, 80, 50};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    // The panels name pages and frames as the author wrote them, tags and all.
    StatusPanels[i]->setTextFormat(Qt::PlainText);
    if (i == 1) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
  }
}

void TMainForm::bindEditor() {
  Editor->OnEditStart = [this](QObject*, QObject* obj) { Feedback->EditStart(obj); };
  Editor->OnSelectionChange = [this](QObject*, QObject* obj) { Feedback->SelectionChange(obj); };
  Editor->OnCaretMove = [this](QObject*, QObject* box) { Feedback->CaretMoved(box); };
  Editor->OnFrameSetChanged = [this](QObject*) { Feedback->FrameSetChanged(); };
  // A frame selected is no change: the state shown is the editor's and the
  // document's.
  Editor->OnClickFrame = [this](QObject*) {
    if (!Editor->ReadOnly) Feedback->FrameSetChanged();
  };
  Editor->OnAddStyle = [this](QObject*) { Styles->FillStyleBox(); };
  Editor->OnRulerPosChanged = [this](QObject*, QObject* obj) { Styles->PlaceRuler(obj); };
  Editor->OnDropFile = [this](QObject*, const QStringList& files, QObject*) { Session->DropFiles(files); };
  // The editor leaves every link to the window, which plans it.
  Editor->SetAutoJump(false);
  Editor->OnPageChanged = [this](QObject*) {
    History->PageShown();
    // Leaving a page stores it: a new page is one of the document now.
    refreshPageTree();
  };
  Editor->OnProperties = [this](QObject*, QObject* obj) { Properties->ViewProperties(obj); };
  Editor->OnDoLink = [this](QObject* sender, QObject* obj, TAEHoggetto* target) {
    Following->EditorDoLink(sender, obj, target);
  };
  Editor->OnImageFromClip = [this](QObject*, QObject*, TAEHoggetto*& picture) { Inserting->PictureFromClip(picture); };
  Editor->SetLinkedAEHset(mainAEHset);
}

// --- settings -----------------------------------------------------------------------------

void TMainForm::ApplySettings() {
  const quint8 idle = FIdle;
  FIdle = 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  Settings = readMainSettings(screen ? screen->geometry().width() : 1024);
  mainAEHset->MaxCacheImg = Settings.MaxCacheImg;
  mainAEHset->SetUndoDeep(Settings.UndoDeep);
  mainAEHset->Backups = Settings.Backups;
  mainAEHset->InstanceNames = ReadOption(QStringLiteral("Alt")) == QLatin1String("1");
  Editor->AutoEngQuote = Settings.AutoEngQuote;
  if (Settings.SaveReminder) {
    TimerSave->setInterval(saveReminderInterval(Settings));
    TimerSave->start();
  } else {
    TimerSave->stop();
  }
  Options->ApplySpellSettings();
  // The find window comes back, when next shown, on top or not by "CercaTop".
  Search->ApplyOnTopOption();
  Tools->ApplySearchesWindowOnTop();
  Exporting->BuildBrowserMenu();
  // The left border strip, and the mouse cursors of the set chosen.
  PanelBordo->setVisible(ReadOption(QStringLiteral("BordoSx")) == QLatin1String("1"));
  LoadCursorSet();
  FIdle = idle;
}

void TMainForm::restorePlacement() {
  // The first start takes most of the screen; the place and size stored at
  // the last close (when still on a screen) and the maximised state replace it.
  const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect available = shownOn ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(FirstMainWindowGeometry(available));
  const QString name = QString::fromLatin1(MainFormPlacement);
  const QString key = QStringLiteral("forms\\") + name;
  FKeptPlace = QRect(ReadSubOption(key, QStringLiteral("Left")).toInt(), ReadSubOption(key, QStringLiteral("Top")).toInt(),
                     ReadSubOption(key, QStringLiteral("Width")).toInt(),
                     ReadSubOption(key, QStringLiteral("Height")).toInt());
  RestoreFormPlacement(this, name, true, FormPlace::Frame);
  FFittedPlace = QRect(pos(), size());
  if (ReadSubOption(key, QStringLiteral("Maximized")) == QLatin1String("1"))
    setWindowState(windowState() | Qt::WindowMaximized);
  bool toolbarsPlaced = false;
  if (!Settings.NotSaveTool) {
    const QString state = ReadSubOption(QString::fromLatin1(ToolbarKey), QStringLiteral("state"));
    toolbarsPlaced = !state.isEmpty() && restoreState(QByteArray::fromBase64(state.toLatin1()));
  }
  if (!toolbarsPlaced) lineUpToolbars(isMaximized() ? available.width() : width());
}

void TMainForm::lineUpToolbars(int rowWidth) {
  // The toolbars are made and docked in turn: their order as children is
  // their order in each dock. The editing toolbars count though hidden now,
  // so that edit mode finds them whole.
  const QList<TQoToolBar97*> bars = findChildren<TQoToolBar97*>(Qt::FindDirectChildrenOnly);
  for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea}) {
    std::vector<TQoToolBar97*> docked;
    std::vector<int> widths;
    for (TQoToolBar97* bar : bars) {
      if (toolBarArea(bar) != area || bar->isFloating()) continue;
      docked.push_back(bar);
      widths.push_back(bar->sizeHint().width());
    }
    for (std::size_t start : ToolbarRowStarts(widths, rowWidth)) insertToolBarBreak(docked[start]);
  }
}

void TMainForm::storePlacement() {
  // The help viewer sits beside the authoring window and leaves its place alone.
  if (!FStorePlacement || FHelpMode) return;
  const QString key = QStringLiteral("forms\\") + QString::fromLatin1(MainFormPlacement);
  const bool maximized = isMaximized();
  WriteSubOption(key, QStringLiteral("Maximized"), maximized ? QStringLiteral("1") : QStringLiteral("0"));
  // Kept is the place the window goes back to from maximised: its normal
  // geometry, with the frame above and left of it as the window has it now.
  const QRect normal = maximized ? normalGeometry() : geometry();
  if (normal.isValid()) {
    const QPoint frame = geometry().topLeft() - pos();
    QRect place(normal.topLeft() - frame, normal.size());
    // Left where it was fitted to a smaller screen, the window keeps the
    // place and size the author gave it on the larger one.
    if (place == FFittedPlace && FKeptPlace.isValid()) place = FKeptPlace;
    WriteSubOption(key, QStringLiteral("Left"), QString::number(place.x()));
    WriteSubOption(key, QStringLiteral("Top"), QString::number(place.y()));
    WriteSubOption(key, QStringLiteral("Width"), QString::number(place.width()));
    WriteSubOption(key, QStringLiteral("Height"), QString::number(place.height()));
  }
  WriteSubOption(QString::fromLatin1(ToolbarKey), QStringLiteral("state"), QString::fromLatin1(saveState().toBase64()));
}

// --- showing ------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The first paint's backing store is made with its pages at once.
    platform::PrepareBackingStoreAtFirstExpose(*this);
    FormShow();
  }
}

void TMainForm::FormShow() {
  FIdle = 0;
  bool presentation = false;
  // The splash becomes the about box while the start goes on.
  if (SplashForm) {
    SplashForm->ImageSS->hide();
    SplashForm->Shape1->show();
    SplashForm->repaint();
  }
  try {
    FPendingAction = paNone;
    const MainCommandLine line = readMainCommandLine(StartParameters);
    FPendingAction = static_cast<quint8>(line.PendingAction);
    if (line.Help) {
      FHelpMode = 1;
      // The help viewer opens beside the window it was asked from, never
      // maximised over it.
      if (isMaximized()) showNormal();
      move(pos() + QPoint(20, 20));
      for (const MenuLayout& menu : mainMenus())
        if (menu.HiddenInHelp) menuNamed(menu.Name)->menuAction()->setVisible(false);
      ToolbarFormato->hide();
      ToolbarParag->hide();
      ToolbarHistory->hide();
      Editor->SetReadOnly(true);
      Search->MakeHelpSearchEdit();
      updateCommandStatus();
    }
    // The recent files first, so that the document opened at start joins
    // them (and one that cannot be read leaves them).
    if (!FHelpMode) Session->LoadRecentFiles();
    // "/INIT" plays the presentation, as the first start does (below).
    presentation = line.QuickPresentation;
    // The help viewer without a document shows the help hypertext.
    QString startFile = line.StartFile;
    if (FHelpMode && startFile.isEmpty()) startFile = Help->HelpFileName();
    if (!line.HasParameters) OpenStartDocument();
    else if (!startFile.isEmpty() && QFileInfo(startFile).isFile()) {
      Session->OpenFile(startFile, false);
      // A hypertext that could not be read (its reason told) leaves an empty
      // document: what the start asked for that file is not done on this one.
      if (openActionFor(startFile) == OpenAction::Hypertext &&
          QFileInfo(FFileName).absoluteFilePath() != QFileInfo(startFile).absoluteFilePath())
        FPendingAction = paNone;
    } else {
      // A file named on the command line that is not there, or a folder: the
      // author is told before another document (the last one) takes its place.
      if (!startFile.isEmpty()) {
        const QFileInfo named(startFile);
        MsgError(named.isDir() ? named.absoluteFilePath() + QStringLiteral(" è una cartella, non un ipertesto")
                               : QStringLiteral("File non trovato: ") + named.absoluteFilePath());
        // "/PRINT", "/PFTP" and "/POXEL" were asked for that file: the
        // document that takes its place is neither printed nor published.
        FPendingAction = paNone;
      }
      OpenStartDocument();
    }
    // A start file that is no document (an FTP configuration, a file without
    // a reader yet) leaves the start document to be shown.
    if (Editor->MainPageNumber() < 0) OpenStartDocument();
    // The author named more files than the one window holds.
    if (!line.FilesLeftOut.isEmpty())
      MsgInfo(QStringLiteral("Si apre un ipertesto alla volta: ") +
              (line.FilesLeftOut.size() == 1 ? QStringLiteral("non è stato aperto\n")
                                             : QStringLiteral("non sono stati aperti\n")) +
              line.FilesLeftOut.join(QLatin1Char('\n')));
    // The examples in the editor are offered when their index is there.
    FExamplesIndexFound = false;
    if (!FHelpMode) Help->File(QStringLiteral("index.aeh"), &FExamplesIndexFound);
    updateCommandStatus();
    if (!FHelpMode && ReadOption(QStringLiteral("demoShown")) != QLatin1String("1")) presentation = true;
  } catch (...) {
    MsgError(caughtFailureText());
  }
  // The tips window gives way to a start action, or goes when the author
  // wants it to ("autoHideTip"); else it stays, captioned as tips.
  try {
    if (FPendingAction != paNone && TipsForm) HideTipsWindow("4");
    else if (!FHelpMode && TipsForm) {
      if (ReadOption(QStringLiteral("autoHideTip")) == QLatin1String("1")) HideTipsWindow("3");
      else {
        TipsForm->setWindowTitle(QStringLiteral("Suggerimenti"));
        TipsForm->ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
      }
    }
  } catch (...) {
    absorbFailure("the tips window is a greeting; the start goes on without it");
  }
  // What the settings store could not do as the program started (a value
  // of the wrong kind, a file that cannot be written, where the window's
  // place and the recent files would go at the close) is told once the
  // window is on the screen, before anything else the start asks.
  CheckOptionStoreWritable();
  QMetaObject::invokeMethod(this, [this] { tellSettingsProblems(); }, Qt::QueuedConnection);
  // A start that prints or publishes leaves the emergency copies to the next.
  const bool copies = !FHelpMode && FPendingAction == paNone && Session->EmergencyCopiesWaiting();
  if (presentation || copies) {
    // The presentation and the question about the copies are modal windows:
    // started from here, inside the show event, they would keep this window
    // off the screen. They come once the window is shown; what waits for the
    // start (the pending action) follows them.
    QMetaObject::invokeMethod(this, [this, presentation] { FinishStart(presentation); }, Qt::QueuedConnection);
    return;
  }
  FPendingTimer->SetEnabled(true);
  FIdle = 1;
}

void TMainForm::FinishStart(bool presentation) {
  // A window that closed meanwhile plays nothing and starts nothing.
  if (closing_ || destroyed_) return;
  if (presentation) Help->ShowQuickPresentation();
  if (closing_ || destroyed_) return;
  if (!FHelpMode && FPendingAction == paNone) Session->OfferEmergencyCopies();
  if (closing_ || destroyed_) return;
  FPendingTimer->SetEnabled(true);
  FIdle = 1;
}

void TMainForm::RunPendingAction() {
  FPendingTimer->SetEnabled(false);
  FIdle = 0;
  try {
    switch (FPendingAction) {
      case paPrint: Printing->Print(); break;
      case paPublishServer: Server->Publish(); break;
      case paPublishFtp: Ftp->PublishHypertext(); break;
      case paRepaintPages: Editor->RepaintPages(); break;
      case paTreeClick:
        if (FTocTree) {
          const bool treeHasKeys = FTocTree->hasFocus();
          PageView->ShowTreePage(FTocTree->currentItem());
          FTocTree->setEnabled(true);
          if (treeHasKeys) keepKeysInTree(*Editor, *FTocTree);
        }
        break;
      default: break;
    }
  } catch (...) {
    MsgError(caughtFailureText());
  }
  FPendingAction = paIdle;
  FIdle = 1;
}

void TMainForm::OpenStartDocument() {
  mainAEHset->New();
  // "Mostra questa finestra al prossimo avvio": the new-hypertext chooser
  // first; what it chooses is the start document.
  if (!FHelpMode && ReadOption(QStringLiteral("NuovoDa")) == QLatin1String("1") &&
      Gallery->ChooseNewHypertext(QString(), false))
    return;
  QString last = ReadOption(QStringLiteral("LastFile"));
  if (!last.isEmpty() && !QFileInfo::exists(last)) last.clear();
  if (!last.isEmpty() && ReadOption(QStringLiteral("AtStartBlank")) != QLatin1String("1")) Session->OpenFile(last, false);
  else Session->NewBlankDocument();
}

// --- activation ---------------------------------------------------------------------------

void TMainForm::AppActivate() {
  // While the presentation plays, activation is the presentation's.
  if (MainWindowClosing || (Fdemo && Fdemo->isVisible())) return;
  statusBar()->clearMessage();
  try {
    if (isVisible()) Editor->RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
  FIdle = FIdleBeforeDeactivate;
}

void TMainForm::AppDeActivate() {
  if (MainWindowClosing || (Fdemo && Fdemo->isVisible())) return;
  statusBar()->showMessage(QStringLiteral("In secondo piano..."));
  FIdleBeforeDeactivate = FIdle;
  FIdle = 0;
}

void TMainForm::TimerSaveTimer() {
  if (FHelpMode || !FIdle || Tools->SearchesBusy()) return;
  // Nor over a question, a dialog or a menu that waits for the author (a
  // link's question about another file, a message told after a load): a
  // save from there would reload the document under the code that asked.
  // The next period asks again.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  TimerSave->stop();
  if (Session->IsModified() && MsgYesNo(QStringLiteral("Promemoria: vuoi salvare?")) == platform::ResultYes)
    command(rulesOf(MainCommand::FileSave), [this] { Session->Save(); });
  TimerSave->start();
}

// --- closing ------------------------------------------------------------------------------

bool TMainForm::FormCloseQuery() {
  bool result = true;
  FIdle = 0;
  MainWindowCloseQuery = true;
  try {
    if (Editor->PageErrorLatch) {
      // The editor failed: the pages shown cannot be stored, but the document
      // may hold work. The emergency copy is offered before anything is lost.
      if (!FHelpMode) {
        const int answer = MsgYesNoCancel(QStringLiteral("Salvo le modifiche fatte a %1?").arg(FFileName));
        if (answer == platform::ResultCancel) result = false;
        else if (answer == platform::ResultYes) {
          result = Session->Save();
        }
      }
    } else if (!FHelpMode) {
      result = Session->QuerySaveChanges();
      if (!result) {
        Editor->ShowCoverPage();
        Editor->setEnabled(true);
      }
    }
  } catch (const CommandAborted&) {
    result = false;
  } catch (...) {
    // The window stays open: the author is told why.
    result = false;
    MsgError(caughtFailureText());
  }
  FIdle = 1;
  MainWindowCloseQuery = result;
  return result;
}

void TMainForm::FormClose() {
  if (Editor->PageErrorLatch) return;
  FIdle = 0;
  MainWindowClosing = true;
  try {
    Tools->ReleaseCart();
  } catch (...) {
    absorbFailure("the window closes whatever its cart does");
  }
  try {
    Editor->SetMainPageNumber(-1);
    Editor->AutoSpellCheck = false;
    Editor->SetReadOnly(true);
    Search->SaveOptions();
  } catch (...) {
    absorbFailure("the window closes whatever its editor does");
  }
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  FIdle = 0;
  try {
    // The remarks panel opens next time as wide as the author left it.
    if (FRemarksMemo && !FRemarksMemo->isHidden())
      WriteOption(QStringLiteral("WRemark"), QString::number(FRemarksMemo->width()));
    // So does the page tree.
    if (FTocTree && !FTocTree->isHidden())
      WriteOption(QStringLiteral("WTree"), QString::number(FTocTree->width()));
    if (!FLastFile.isEmpty() && QFileInfo::exists(FLastFile)) WriteOption(QStringLiteral("LastFile"), FLastFile);
    storePlacement();
    // The help viewer never read the recent files: an empty list written
    // from it would wipe the author's.
    if (!FHelpMode) FRecentFiles.save();
  } catch (...) {
    absorbFailure("the window goes whatever its settings do; nobody is left to tell");
  }
  Tools->ReleaseCart();
  FPendingTimer->SetEnabled(false);
  if (MainForm == this) Qo100Timer->SetEnabled(false);
}

void TMainForm::EndOnSignal(int signal) {
  if (closing_) return;
  closing_ = true;
  FIdle = 0;
  // Nobody may be there to answer: no question is asked. The pages are not
  // shown again after the save.
  MainWindowCloseQuery = true;
  try {
    if (!FHelpMode && Session->IsModified()) {
      const QString name = Session->ReserveEmergencyFileName();
      // The name was made empty for this copy: it has nothing to back up.
      mainAEHset->Backups = false;
      // The copy's name is not the document's: an untitled document stays
      // untitled in it, and is named by the save that gives it its name.
      mainAEHset->NamedBySave = false;
      const bool saved = mainAEHset->SaveToFile(name, 2, Editor->PageErrorLatch ? 1 : 0);
      // The next start offers the copy: the author may not see this line.
      if (saved) Session->NoteEmergencyCopy(name);
      else if (QFileInfo(name).size() == 0) QFile::remove(name);
      std::fprintf(stderr, "Quillory (segnale %d): %s %s\n", signal,
                   saved ? "documento salvato come" : "salvataggio di emergenza non riuscito:",
                   QFile::encodeName(name).constData());
    }
  } catch (...) {
    absorbFailure("the emergency save has written its line to stderr or failed before it");
  }
  // The window may be in its main loop, in a dialog or a menu, or still
  // starting (the first start's presentation runs before the main loop):
  // every loop is told to end, and the window closes once the code that ran
  // them has returned (FinishEndOnSignal), so that the views and pages that
  // code works on stay until then.
  endedBySignal_ = true;
  platform::EndEveryEventLoop();
}

void TMainForm::FinishEndOnSignal() {
  if (!endedBySignal_ || finishedEnd_) return;
  finishedEnd_ = true;
  FormClose();
  FormDestroy();
  close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  if (!FReady || !FormCloseQuery()) {
    event->ignore();
    return;
  }
  closing_ = true;
  FormClose();
  FormDestroy();
  event->accept();
}

// --- keys and drops -----------------------------------------------------------------------

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this) WMMouseWheel();
  } else if (event->type() == QEvent::KeyPress && ParStyle && (watched == ParStyle || watched == ParStyle->lineEdit())) {
    // Enter in the style box names a style: the box's own handling of it
    // would pick a matching entry as well. With the focus the box itself
    // takes the keys and hands them to its edit line unfiltered.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Styles->EnterStyleBox();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && isActiveWindow()) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Taken for the editor, Ctrl+V in the remarks panel pasted into the page.
      if (!fieldKeepsKey(widget, *Editor, key->key(), key->modifiers()) && FormKeyDown(key->key(), key->modifiers()))
        return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedLocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  Session->DropFiles(files);
}
