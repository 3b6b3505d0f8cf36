#pragma once
// The style import dialog (TFimpStili): paragraph styles copied from another
// hypertext file into the open document. The author browses to a hypertext,
// checks the styles wanted in its list (a preview shows the selected one) and
// presses OK; each checked style is copied unless the document already has a
// style of the same look, and takes a free name.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class TAEHListView;
class TAEHstyleView;
class TQoFileComboBox;
class TQoFileListView;
class FrameSetClock;

class TFimpStili : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFimpStili(PropertyDialogHost host, QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TFimpStili() override;

  // The hypertext the styles come from; it lives as long as the form.
  aeh::DocumentHandle AEHsetAI;

  TQoFileComboBox* FolderComboAI;
  TQoFileListView* FileListAI;
  QToolButton* BiconFAI;
  QToolButton* BlistFAI;
  QToolButton* BreportFAI;
  QToolButton* BFileGoBack;
  QLineEdit* EditFileAI;
  QPushButton* CercaFileAI;
  QPushButton* BTrovaFile;
  QWidget* PanelStiliAI;
  TAEHListView* AEHListViewAI;
  QToolButton* Btutti;
  TAEHstyleView* AEHstyleView1;
  QPushButton* BOk;
  QPushButton* BAnnulla;

  void FormShow();
  // Follows the file chosen: loads it, lists its styles, previews the
  // selected one and enables OK while a style is checked.
  void RefreshSource();
  void BtuttiClick();
  void CercaFileAIClick();
  // "Trova file...": the hypertext found goes into EditFileAI and is searched.
  void BTrovaFileClick();
  void BOkClick();
  // Set by tests: the hypertext the file-search dialog found (empty: cancelled).
  std::function<QString()> FindFileHook;
  // Copies one style of the source into the open document.
  void ImportStyle(const TAEHoggetto& style);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  bool anyChecked() const;
  void setAllChecked(bool checked);

  PropertyDialogHost host_;
  QString loaded_;
  // The source that could not be read, as it was then: reported once, not
  // again at each click or key while it stays chosen and unchanged.
  QString unreadable_;
  QDateTime unreadableWritten_;
  bool shown_ = false;
};
