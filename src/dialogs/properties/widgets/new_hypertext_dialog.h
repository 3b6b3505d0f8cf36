#pragma once
// TFNewHyp ("Nuovo ipertesto:"): how a new hypertext starts: from a template
// of the templates folder, from an existing hypertext taken as a model, or
// empty. The dialog only chooses and previews; the main window loads the
// chosen file as a new, untitled document (ChosenFile empty: an empty one).
// Modal result 1 for a choice, 2 for "Ultimo file" or Escape.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/object_views.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TInsiemeCornici;
class TQoFileComboBox;
class TQoFileListView;

struct NewHypertextHost {
  // The folder the template list shows.
  QString TemplatesFolder;
  // How the previews' document makes its object views (the main document's).
  ObjectViewFactories ViewFactories;
  // F1: the program's help.
  std::function<void(QWidget* dialog)> ShowHelp;
  // "Trova file...": a hypertext found on the disks; empty when cancelled.
  // Unset: the file finder (TFTrovaFile) in its hypertext mode.
  std::function<QString(QWidget* parent)> FindFile;
};

// The templates folder: the author's own "XalvTemplates", where "Salva
// ipertesto come modello" writes. When it does not exist yet it is made and
// given copies of the templates that come with the program.
QString NewHypertextTemplatesFolder(const QString& userFolder);

class TFNewHyp : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFNewHyp(NewHypertextHost host, QWidget* parent = nullptr);
  ~TFNewHyp() override;

  // In: a hypertext to preset (the "Da esistente" sheet opens on it).
  // Out: the file chosen; empty for a new empty hypertext.
  QString ChosenFile;

  QTabWidget* PageControl1 = nullptr;
  QWidget *TSmodel = nullptr, *TSdaEsis = nullptr, *TSnuovo = nullptr;
  TQoFileListView* ModelliList = nullptr;
  QLineEdit* EditMod = nullptr;
  QPushButton *CercaMod = nullptr, *BmodI = nullptr, *BmodL = nullptr, *BmodR = nullptr;
  TInsiemeCornici* PreviewMod = nullptr;
  TQoFileComboBox* FileComboAI = nullptr;
  TQoFileListView* FileListAI = nullptr;
  QLineEdit* EditFileAI = nullptr;
  QPushButton *CercaFileAI = nullptr, *BFileGoBack = nullptr, *BTrovaFile = nullptr, *BiconFAI = nullptr,
              *BlistFAI = nullptr, *BreportFAI = nullptr;
  TInsiemeCornici* PreviewAI = nullptr;
  QPushButton *BOk = nullptr, *BLastfile = nullptr;
  QCheckBox* ShowAtStart = nullptr;

  // The private document both previews show.
  TAEHset* AEHsetMod() const { return preview_.get(); }

  void FormShow();
  void PreviewTemplate();
  void PreviewExisting();
  void SearchTemplate();
  void SearchExisting();
  void BTrovaFileClick();
  void BOkClick();
  void BLastfileClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildModelSheet();
  void buildExistingSheet();
  void preview(TQoFileListView* list, QLineEdit* edit, TInsiemeCornici* view);
  void search(TQoFileListView* list, QLineEdit* edit);
  void sheetChanged();
  TInsiemeCornici* activePreview() const;
  QString selectedFile(TQoFileListView* list) const;
  bool unreadable(const QString& path) const;
  bool offered(const QString& path) const;

  NewHypertextHost host_;
  aeh::DocumentHandle preview_;
  QString previewFile_;
  // The file the preview could not read, as it was on disk then: its
  // message is told once, and it is not offered until it changes.
  QString unreadableFile_;
  QDateTime unreadableStamp_;
  qint64 unreadableSize_ = -1;
  bool shown_ = false;
  bool closed_ = false;
};
