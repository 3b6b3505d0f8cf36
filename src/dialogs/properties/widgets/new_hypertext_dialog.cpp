/*
 * Offers three ways to start a hypertext and hands back the choice as ChosenFile and a modal
 * result. Both file lists feed one routine, preview(), which loads the highlighted file into a
 * single private document shown by both previews and sets whether OK is enabled. A search only
 * moves a list's highlight and then previews it, so clicks, typed text and sheet changes all end
 * in that routine. FormShow fills the dialog on the first show. done() stores the start-up option
 * and empties the private document once, whichever way the dialog ends.
 */
#include "dialogs/properties/widgets/new_hypertext_dialog.h"

#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString NoteText = QStringLiteral(
    "L'anteprima è approssimativa; un clic nell'anteprima passa da una pagina all'altra dell'ipertesto.");

// The suffix is what follows the last dot, so "corso.v2.AEH" passes. A folder named "corso.aeh"
// fails on isFile(), and so does an empty path, which spares the callers a test for no selection.
bool isHypertextFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.suffix().toUpper() == QLatin1String("AEH");
}

// The view belongs to parent, which deletes it, but the document is only linked: TFNewHyp has to
// unlink it before that document goes.
TInsiemeCornici* makePreview(QWidget* parent, TAEHset* document, const char* name) {
  auto* preview = new TInsiemeCornici(parent);
  preview->setObjectName(QString::fromLatin1(name));
  preview->NoFocus = true;
  preview->setFocusPolicy(Qt::NoFocus);
  preview->SetSaveOnExit(false);
  preview->SetReadOnly(true);
  preview->SetShowNested(true);
  preview->SetShowBoundaries(true);
  preview->SetAutoJump(true);
  preview->SetLinkedAEHset(document);
  preview->setMinimumSize(260, 220);
  return preview;
}

QLabel* note(QWidget* parent) {
  auto* label = new QLabel(NoteText, parent);
  label->setWordWrap(true);
  return label;
}

// The three view buttons of a file list: large icons, "Icone piccole"
// (the list style) and "Lista" (the report).
QHBoxLayout* viewButtons(QWidget* parent, TQoFileListView* list, QPushButton*& icons, QPushButton*& small,
                         QPushButton*& report, const char* names[3]) {
  // Made without a parent: the caller's addLayout takes the row over. The three pointer references
  // are the dialog's own members, filled here, and names holds their object names in the same
  // order.
  auto* row = new QHBoxLayout;
  icons = NamedButton(parent, names[0], QStringLiteral("Icone grandi"));
  small = NamedButton(parent, names[1], QStringLiteral("Icone piccole"));
  report = NamedButton(parent, names[2], QStringLiteral("Lista"));
  QObject::connect(icons, &QPushButton::clicked, list, [list] { list->SetViewStyle(vsIcon); });
  QObject::connect(small, &QPushButton::clicked, list, [list] { list->SetViewStyle(vsList); });
  QObject::connect(report, &QPushButton::clicked, list, [list] { list->SetViewStyle(vsReport); });
  for (QPushButton* b : {icons, small, report}) row->addWidget(b);
  row->addStretch(1);
  return row;
}

} // namespace

namespace {

// The templates that come with the program: installed with its data, or
// written by the build beside a program that is not installed. The author's
// own folder has the same name in the user's data folder: it is not one.
QString shippedTemplatesFolder(const QString& userFolder) {
  // Made absolute because the comparison below is between texts, and userFolder may come in
  // relative.
  const QString own = QFileInfo(userFolder).absoluteFilePath();
  // The caller has just created userFolder, so when that is the folder in the user's data location
  // locateAll finds it too. It is passed over here, otherwise the new empty folder would be taken
  // as its own source.
  for (const QString& installed : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("quillory/XalvTemplates"),
                                                            QStandardPaths::LocateDirectory))
    if (QFileInfo(installed).absoluteFilePath() != own) return installed;
#ifdef QUILLORY_TEMPLATES_DIR
  return QStringLiteral(QUILLORY_TEMPLATES_DIR);
#else
  return {};
#endif
}

} // namespace

// Copies are made only when the folder is first created. One that exists returns at once, even if
// empty, so templates the user deleted do not come back. The same path is returned when creating
// or copying fails, so the caller gets no sign of a failure.
QString NewHypertextTemplatesFolder(const QString& userFolder) {
  if (QFileInfo(userFolder).isDir() || !QDir().mkpath(userFolder)) return userFolder;
  const QString shipped = shippedTemplatesFolder(userFolder);
  if (shipped.isEmpty()) return userFolder;
  for (const QFileInfo& file :
       QDir(shipped).entryInfoList({QStringLiteral("*.aeh")}, QDir::Files | QDir::Readable, QDir::Name)) {
    const QString copy = QDir(userFolder).filePath(file.fileName());
    // QFile::copy carries the permissions over, and installed files are often read-only. The
    // owner's write permission is added so that the author can change the copy. A file that cannot
    // be copied is passed over and the rest go on.
    if (QFile::copy(file.filePath(), copy))
      QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
  }
  return userFolder;
}

// The private document is made before the sheets, since makePreview links it to both views. No
// file is read here; that waits for FormShow.
TFNewHyp::TFNewHyp(NewHypertextHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFNewHyp"), QSize(640, 480), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Nuovo ipertesto:"));
  KeepSize = true;
  preview_ = aeh::MakeDocument();
  aeh::SetMaxCachedPictures(*preview_, 60);
  aeh::SetUndoDeep(*preview_, 10);
  aeh::ViewFactories(*preview_) = host_.ViewFactories;
  aeh::New(*preview_);

  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setIconSize(QSize(24, 24));
  buildModelSheet();
  buildExistingSheet();
  TSnuovo = new QWidget;
  TSnuovo->setObjectName(QStringLiteral("TSnuovo"));
  auto* newLayout = new QVBoxLayout(TSnuovo);
  auto* newLabel = new QLabel(QStringLiteral("Nuovo ipertesto"), TSnuovo);
  QFont big = newLabel->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  newLabel->setFont(big);
  newLabel->setAlignment(Qt::AlignCenter);
  newLayout->addWidget(newLabel, 1);
  PageControl1->addTab(TSmodel, QIcon::fromTheme(QStringLiteral("text-x-generic-template")), QStringLiteral("Da modello"));
  PageControl1->addTab(TSdaEsis, QIcon::fromTheme(QStringLiteral("document-open")), QStringLiteral("Da esistente"));
  PageControl1->addTab(TSnuovo, QIcon::fromTheme(QStringLiteral("document-new")), QStringLiteral("Nuovo"));
  layout->addWidget(PageControl1, 1);
  // Connected only after the tabs are added: the first addTab emits currentChanged, and
  // sheetChanged would then use BOk, which is not made until further down.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { sheetChanged(); });

  auto* foot = new QHBoxLayout;
  ShowAtStart = NamedCheckBox(this, "ShowAtStart", QStringLiteral("Mostra questa finestra al prossimo avvio dell'applicazione"));
  foot->addWidget(ShowAtStart, 1);
  BOk = NamedButton(this, "BOk", QStringLiteral("&Ok"));
  BOk->setDefault(true);
  BLastfile = NamedButton(this, "BLastfile", QStringLiteral("Ultimo file"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BLastfile, &QPushButton::clicked, this, [this] { BLastfileClick(); });
  // Enter in a search field searches; it never opens the list's highlighted
  // hypertext.
  link_chooser::onEnter(EditFileAI, [this] { SearchExisting(); });
  link_chooser::onEnter(EditMod, [this] { SearchTemplate(); });
  foot->addWidget(BOk);
  foot->addWidget(BLastfile);
  layout->addLayout(foot);
}

// The views are child widgets, which QWidget's destructor deletes after the members of this class.
// Without this loop they would still be linked to preview_ when it is already destroyed.
TFNewHyp::~TFNewHyp() {
  // The previews let go of the private document before it goes.
  for (TInsiemeCornici* view : {PreviewMod, PreviewAI}) {
    if (!view) continue;
    view->ClosePage();
    view->SetLinkedAEHset(nullptr);
  }
}

// TSmodel has no parent until the constructor adds it as a tab, which hands it to PageControl1.
// The other two sheets work the same way.
void TFNewHyp::buildModelSheet() {
  TSmodel = new QWidget;
  TSmodel->setObjectName(QStringLiteral("TSmodel"));
  auto* grid = new QGridLayout(TSmodel);
  auto* left = new QVBoxLayout;
  auto* searchRow = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Cerca modello per nome:"), TSmodel);
  EditMod = new QLineEdit(TSmodel);
  EditMod->setObjectName(QStringLiteral("EditMod"));
  label->setBuddy(EditMod);
  CercaMod = NamedButton(TSmodel, "CercaMod", QStringLiteral("Cerca"));
  CercaMod->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  connect(CercaMod, &QPushButton::clicked, this, [this] { SearchTemplate(); });
  left->addWidget(label);
  searchRow->addWidget(EditMod, 1);
  searchRow->addWidget(CercaMod);
  left->addLayout(searchRow);
  ModelliList = new TQoFileListView(TSmodel);
  ModelliList->setObjectName(QStringLiteral("ModelliList"));
  ModelliList->SetMask(QStringLiteral("*.aeh;"));
  ModelliList->SetFileSortType(fsType);
  ModelliList->SetViewStyle(vsList);
  // One click may arrive both as a click and as a change. The second call finds the path already
  // in previewFile_ and only shows the cover page again, without reading the file.
  ModelliList->OnClick = [this](QObject*) { PreviewTemplate(); };
  ModelliList->OnChange = [this](QObject*) { PreviewTemplate(); };
  ModelliList->OnDblClick = [this](QObject*) { BOkClick(); };
  left->addWidget(ModelliList, 1);
  const char* names[3] = {"BmodI", "BmodL", "BmodR"};
  left->addLayout(viewButtons(TSmodel, ModelliList, BmodI, BmodL, BmodR, names));
  grid->addLayout(left, 0, 0);
  auto* right = new QVBoxLayout;
  PreviewMod = makePreview(TSmodel, preview_.get(), "PreviewMod");
  right->addWidget(PreviewMod, 1);
  right->addWidget(note(TSmodel));
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
}

void TFNewHyp::buildExistingSheet() {
  TSdaEsis = new QWidget;
  TSdaEsis->setObjectName(QStringLiteral("TSdaEsis"));
  auto* grid = new QGridLayout(TSdaEsis);
  auto* left = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("Cerca ipertesto:"), TSdaEsis);
  EditFileAI = new QLineEdit(TSdaEsis);
  EditFileAI->setObjectName(QStringLiteral("EditFileAI"));
  label->setBuddy(EditFileAI);
  CercaFileAI = NamedButton(TSdaEsis, "CercaFileAI", QStringLiteral("Cerca"));
  CercaFileAI->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  connect(CercaFileAI, &QPushButton::clicked, this, [this] { SearchExisting(); });
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(EditFileAI, 1);
  searchRow->addWidget(CercaFileAI);
  left->addWidget(label);
  left->addLayout(searchRow);
  auto* tools = new QHBoxLayout;
  BFileGoBack = NamedButton(TSdaEsis, "BFileGoBack", QStringLiteral("Directory precedente"));
  BTrovaFile = NamedButton(TSdaEsis, "BTrovaFile", QStringLiteral("Trova file..."));
  tools->addWidget(BFileGoBack);
  tools->addWidget(BTrovaFile);
  tools->addStretch(1);
  left->addLayout(tools);
  FileComboAI = new TQoFileComboBox(TSdaEsis);
  FileComboAI->setObjectName(QStringLiteral("FileComboAI"));
  left->addWidget(FileComboAI);
  FileListAI = new TQoFileListView(TSdaEsis);
  FileListAI->setObjectName(QStringLiteral("FileListAI"));
  FileListAI->SetMask(QStringLiteral("*.aeh;"));
  FileListAI->SetViewStyle(vsList);
  FileListAI->SetLinkedCombo(FileComboAI);
  FileComboAI->SetLinkedFileList(FileListAI);
  FileListAI->OnClick = [this](QObject*) { PreviewExisting(); };
  FileListAI->OnChange = [this](QObject*) { PreviewExisting(); };
  // If nothing is highlighted in the new folder, selectedFile() is empty, so the preview closes
  // and OK is disabled.
  FileListAI->OnDirectoryChanged = [this](QObject*) { PreviewExisting(); };
  FileListAI->OnDblClick = [this](QObject*) {
    // An entry without a file path, such as a folder, is not a choice, so its double click goes no
    // further than this test.
    const int item = FileListAI->ItemIndex();
    if (item >= 0 && !FileListAI->ItemFilePath(item).isEmpty()) BOkClick();
  };
  connect(BFileGoBack, &QPushButton::clicked, this, [this] { FileListAI->GoUp(); });
  connect(BTrovaFile, &QPushButton::clicked, this, [this] { BTrovaFileClick(); });
  left->addWidget(FileListAI, 1);
  const char* names[3] = {"BiconFAI", "BlistFAI", "BreportFAI"};
  left->addLayout(viewButtons(TSdaEsis, FileListAI, BiconFAI, BlistFAI, BreportFAI, names));
  grid->addLayout(left, 0, 0);
  auto* right = new QVBoxLayout;
  PreviewAI = makePreview(TSdaEsis, preview_.get(), "PreviewAI");
  right->addWidget(PreviewAI, 1);
  right->addWidget(note(TSdaEsis));
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
}

// Qt sends further show events, for instance when a minimized window is restored. FormShow returns
// at once for those, so the user's sheet and selection stay.
void TFNewHyp::showEvent(QShowEvent* event) {
  FormShow();
  PropertyForm::showEvent(event);
}

void TFNewHyp::FormShow() {
  if (shown_) return;
  shown_ = true;
  const QString preset = ChosenFile;
  if (!preset.isEmpty()) {
    PageControl1->setCurrentWidget(TSdaEsis);
    EditFileAI->setText(preset);
    // The preset takes the same way as typed text: its folder is opened in the list, its name is
    // highlighted and the file is previewed.
    SearchExisting();
  } else {
    PageControl1->setCurrentWidget(TSmodel);
  }
  ModelliList->SetDirectory(host_.TemplatesFolder);
  // With a preset no template is highlighted or previewed here, because loading one would replace
  // the preset's hypertext in the shared document.
  if (preset.isEmpty()) {
    if (ModelliList->ItemCount() > 0) ModelliList->SetItemIndex(0);
    PreviewTemplate();
    OnFront = [this] { EditMod->setFocus(); };
  }
  {
    UpdatingScope updating(*this);
    // Any value but "1" leaves the box clear. done() writes the same option back as "1" or "0".
    ShowAtStart->setChecked(ReadOption(QStringLiteral("NuovoDa")) == QLatin1String("1"));
  }
  // Called directly because currentChanged is not emitted for a sheet already in front, as TSmodel
  // is from the start, and the state of OK has to match the sheet.
  sheetChanged();
}

// An empty result means that nothing is highlighted or that the entry has no file path. offered()
// refuses both.
QString TFNewHyp::selectedFile(TQoFileListView* list) const {
  const int item = list->ItemIndex();
  return item >= 0 ? list->ItemFilePath(item) : QString();
}

// Time and size are compared as well as the path, so a file written again gets a new try: one that
// failed at 4096 bytes and now has 5000 counts as readable until a load fails again.
bool TFNewHyp::unreadable(const QString& path) const {
  if (unreadableFile_.isEmpty() || path != unreadableFile_) return false;
  const QFileInfo info(path);
  return info.lastModified() == unreadableStamp_ && info.size() == unreadableSize_;
}

// Asked by preview() for the state of OK and again by BOkClick, so a file deleted after its
// preview is still refused when OK is pressed.
bool TFNewHyp::offered(const QString& path) const { return isHypertextFile(path) && !unreadable(path); }

// Takes one of three ways. A hypertext not yet loaded is read into the private document, one
// already loaded just returns to its cover page, and anything else closes the page and empties the
// document.
void TFNewHyp::preview(TQoFileListView* list, QLineEdit* edit, TInsiemeCornici* view) {
  const QString path = selectedFile(list);
  // Without a file the field keeps its text, so what the user is typing is not wiped when nothing
  // is highlighted.
  if (!path.isEmpty()) edit->setText(path);
  bool hypertext = offered(path);
  try {
    if (hypertext && path != previewFile_) {
      // The page is closed before its document is refilled, and previewFile_ is cleared before
      // events run or the load can throw. A call made meanwhile then cannot take the old file for
      // the loaded one.
      view->ClosePage();
      previewFile_.clear();
      QCoreApplication::processEvents();
      // The events handled meanwhile may have previewed this entry already
      // (the release of the click that chose it) or another one chosen since:
      // that preview stands, and an unreadable file is not read (and told)
      // a second time.
      if (selectedFile(list) != path || previewFile_ == path || unreadable(path)) return;
      if (aeh::LoadFromFile(*preview_, path)) {
        previewFile_ = path;
        view->ShowCoverPage();
      } else {
        // Told by the load. Every click, key-up, sheet change and search on
        // the same entry would try it again and tell it again; and taken,
        // it would put an empty hypertext in place of the open document.
        const QFileInfo info(path);
        // Time and size are kept with the path so that unreadable() can tell this state of the
        // file from a later one.
        unreadableFile_ = path;
        unreadableStamp_ = info.lastModified();
        unreadableSize_ = info.size();
        hypertext = false;
        aeh::New(*preview_);
        view->update();
      }
    } else if (hypertext) {
      // The file is already in the document, so nothing is read. This also serves the other sheet
      // when its list highlights the same file.
      view->ShowCoverPage();
    } else {
      view->ClosePage();
      aeh::New(*preview_);
      previewFile_.clear();
      view->update();
    }
  } catch (...) {
    absorbFailure("a hypertext the preview cannot show is still offered");
  }
  // Reached after an absorbed exception too, with hypertext as it stood then. The early return
  // above skips it and leaves the button as the calls handled meanwhile set it.
  BOk->setEnabled(hypertext);
}

void TFNewHyp::PreviewTemplate() { preview(ModelliList, EditMod, PreviewMod); }
void TFNewHyp::PreviewExisting() { preview(FileListAI, EditFileAI, PreviewAI); }

// Splits the text into a folder and a name, opens the folder if it exists, then looks for the
// name. "/home/ann/cor" opens "/home/ann/" and looks for "cor"; "cor" alone searches the folder
// already shown. A name ending in a separator only changes the folder.
void TFNewHyp::search(TQoFileListView* list, QLineEdit* edit) {
  const QString text = edit->text();
  // Either separator counts and the later one wins. With neither, both searches give -1 and there
  // is no folder part.
  const int cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
  // The separator stays on the folder, so "/corso" gives "/" and not an empty folder name.
  const QString folder = cut >= 0 ? text.left(cut + 1) : QString();
  const QString name = cut >= 0 ? text.mid(cut + 1) : text;
  // The list leaves a folder it shows as it is (the Computer view, an empty
  // folder name, is not the working folder).
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) list->SetDirectory(folder);
  // The next item whose name holds the text, ignoring case.
  const int count = list->ItemCount();
  const int start = list->ItemIndex();
  // Starts after the highlighted item, wraps round and tries that item last. With 5 items and item
  // 3 highlighted the order is 4, 0, 1, 2, 3; with none highlighted (-1) it is 0 to 4. An empty
  // list never enters the loop, so the remainder is not taken by zero.
  for (int step = 1; step <= count && !name.isEmpty(); ++step) {
    const int item = (std::max(start, -1) + step) % count;
    QString path = list->ItemFilePath(item);
    // Folders have no file path and are matched by their folder path instead, so a search can
    // highlight a folder too.
    if (path.isEmpty()) path = list->ItemDirPath(item);
    if (QFileInfo(path).fileName().contains(name, Qt::CaseInsensitive)) {
      list->SetItemIndex(item);
      break;
    }
  }
}

void TFNewHyp::SearchTemplate() {
  search(ModelliList, EditMod);
  // Called even if the search moved nothing: the field then shows the highlighted file's path
  // again and OK matches it.
  PreviewTemplate();
}

void TFNewHyp::SearchExisting() {
  search(FileListAI, EditFileAI);
  PreviewExisting();
}

void TFNewHyp::BTrovaFileClick() {
  QString found;
  if (host_.FindFile) {
    found = host_.FindFile(this);
  } else {
    TFTrovaFile finder(this);
    finder.Mode = 0;
    // Only an accepted finder gives a name. After a cancel found stays empty, and the field, the
    // list and the preview are left alone.
    if (finder.exec() == 1) found = finder.FileName;
  }
  if (found.isEmpty()) return;
  EditFileAI->setText(found);
  SearchExisting();
}

void TFNewHyp::sheetChanged() {
  // Both previews show the one private document: the sheet brought to front
  // shows again the file its own list highlights, not the other sheet's.
  if (PageControl1->currentWidget() == TSnuovo) BOk->setEnabled(true);
  else if (PageControl1->currentWidget() == TSmodel) PreviewTemplate();
  else PreviewExisting();
}

// Every choice ends here: the button, Enter and a double click. A file that is not offered leaves
// the dialog open and ChosenFile unchanged.
void TFNewHyp::BOkClick() {
  // OK with the focus in a search field searches (the dialog's own focus
  // child, whether or not the system holds its window active).
  if (focusWidget() == EditFileAI) {
    SearchExisting();
    return;
  }
  if (focusWidget() == EditMod) {
    SearchTemplate();
    return;
  }
  QWidget* sheet = PageControl1->currentWidget();
  if (sheet == TSnuovo) {
    ChosenFile.clear();
    done(1);
    return;
  }
  const QString file = selectedFile(sheet == TSmodel ? ModelliList : FileListAI);
  // Tested again because Enter calls this directly, whether or not BOk is enabled.
  if (!offered(file)) return;
  ChosenFile = file;
  done(1);
}

// ChosenFile is left as it was, so a preset is still in it. The caller has to look at the result
// before using the file.
void TFNewHyp::BLastfileClick() { done(2); }

// closed_ lets the closing work run once even if done() is called again. The pages are closed
// before the document they show is emptied.
void TFNewHyp::done(int result) {
  if (!closed_) {
    closed_ = true;
    WriteOption(QStringLiteral("NuovoDa"), ShowAtStart->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    PreviewMod->ClosePage();
    PreviewAI->ClosePage();
    aeh::New(*preview_);
    previewFile_.clear();
  }
  // QDialog's reject() passes 0, which callers of this dialog do not expect, so it becomes 2 like
  // "Ultimo file".
  PropertyForm::done(result == 0 ? 2 : result);
}

// The empty sheet has no preview of its own and falls to PreviewMod.
TInsiemeCornici* TFNewHyp::activePreview() const {
  return PageControl1->currentWidget() == TSdaEsis ? PreviewAI : PreviewMod;
}

// A key comes here only if the focused widget did not use it, so Ctrl+C in a search field copies
// its text and not the preview.
void TFNewHyp::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool copy = (key == Qt::Key_C && event->modifiers() == Qt::ControlModifier) ||
                    (key == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
  if (copy) {
    try {
      activePreview()->CopyToClipboard();
    } catch (...) {
      absorbFailure("copying from the preview is a convenience");
    }
    return;
  }
  if (key == Qt::Key_F1) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return;
  }
  if (key == Qt::Key_F3 || key == Qt::Key_F5) {
    if (PageControl1->currentWidget() == TSdaEsis) SearchExisting();
    else if (PageControl1->currentWidget() == TSmodel) SearchTemplate();
    return;
  }
  // Caught before QDialog sees it, so that Escape takes the same way as the "Ultimo file" button.
  if (key == Qt::Key_Escape) {
    BLastfileClick();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    BOkClick();
    return;
  }
  PropertyForm::keyPressEvent(event);
}
