#pragma once
// The HTML snippet editor (TWrapperPanel): the panel where the author types
// raw HTML, script or style-sheet text that the exporters copy into their
// output unchecked. The text lives in a private document shown by an inner
// frame set in wrapper mode, so that placeholders (kind-11 markers of
// subtypes 21 to 28) sit in it as embedded objects; in text form each is its
// reference text ("!RefI:" and eight lower-case hex digits, ...), written
// and read by the text converter.
//
// A host keeps the snippet as a wrapper stream (little-endian):
//   int32 N      header length, written as 0
//   N bytes      header, skipped when read
//   the rest     the text as the text converter writes a selection: a line
//                a paragraph (CR LF between), placeholders as reference texts
// A template file holds the same text without the length field. Templates
// are listed from the program's read-only folder and the user's own folder;
// they are saved into the user's.

#include "document/document_access.h"
#include "foundation/widgets/xp_controls.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QIODevice;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TAEHbox;
class TAEHframeSet;
class TAEHoggetto;
class TFloatListBox;
class TQoSpinEdit;
class TWrapperPanel;

enum class TWrapperKind { wkNormal, wkPrototype, wkEditor };
// The placeholder subtype a host is asked about (21 to 24).
using TInputStatTipo = int;
// The host chooses the object of a placeholder: tagg comes in as the current
// reference and goes out as the chosen one (unchanged: cancelled).
using TGetRifEvent = std::function<void(QObject* Sender, TInputStatTipo tipo, std::int32_t& tagg)>;
using TChangeFileEvent = std::function<void(QObject* Sender, QObject* Source, bool& AllowChange)>;
using TWrapperNotifyEvent = std::function<void(QObject* Sender)>;

// Placeholder subtypes of kind-11 markers.
namespace placeholder {
constexpr int Image = 21, Link = 22, PageText = 23, Fundamental = 24, SizeX = 25, SizeY = 26, Parameter = 27,
              File = 28;
} // namespace placeholder

// The inner form: the controls of the panel around the editor.
class TFwrapper : public QWidget {
  Q_OBJECT
 public:
  explicit TFwrapper(TWrapperPanel* panel);
  ~TFwrapper() override;

  // --- components -------------------------------------------------------------------------
  QWidget* PanelWrapper;
  TXPPanel* PanelTop;
  QLabel* Label1;
  // The private document (not a child of the form: the editor lets go of it
  // first).
  aeh::DocumentHandle AEHset1;
  QWidget* PanelNormal2;
  QLabel* Label2;
  QComboBox* CBmodelli;
  QPushButton *Bcarica, *Bsalva, *BSave;
  QWidget* PanelProt;
  QPushButton *BinsPC, *BinsFC, *BinseX, *BINseY;
  TXPPanel* PanelNormal1;
  QPushButton *BInsImgR, *BInsImgG, *BInsLkR, *BinsLkG, *BInsPag;
  QWidget* PanelSiz;
  QLabel* Label6;
  TQoSpinEdit *EditX, *EditY;
  QCheckBox* CBpercent;
  QPushButton *BInsX, *BinsY, *Bfondamentale, *BinsOggFond;
  TAEHframeSet* EditHtml;
  QWidget* Panel4;
  QToolButton *CutButton, *CopyButton, *PasteButton, *UndoButton;
  QLabel* Lfile;
  QPushButton* BScerca;
  QMenu* PopupMenuCommenti;
  QMenu* PopupMenuCorniceFiglia;
  QMenu* Inserisci1;
  QAction *InsSeparator, *Taglia1, *Copia1, *Taglia2, *Copia2;
  QAction *InsDimX, *InsDimY, *InsPagTesto, *InsOggFond, *InsOggFondG;

  // --- handlers ---------------------------------------------------------------------------
  void CBmodelliClick();
  // Enter while the list is open; true when consumed.
  bool CBmodelliKeyPress(int key);
  void BcaricaClick();
  void BsalvaClick();
  void BSaveClick();
  void BInsImgRClick();
  void BInsImgGClick();
  void BInsLkRClick();
  void BinsLkGClick();
  void BInsPagClick();
  void BInsXClick();
  void BinsYClick();
  void BfondamentaleClick();
  void BinsOggFondClick();
  void BInsPCClick();
  void BinsFCClick();
  void PopupMenuCommentiPopup();
  void PropCommentoClick();
  void EditHtmlProperties(QObject* Sender, QObject* Obj);
  void EditHtmlSelectionChange(QObject* Sender, QObject* Obj);
  void EditHtmlEditStart(QObject* Sender, QObject* Obj);
  void EditHtmlGetHint(QObject* Sender, TAEHoggetto* AOgg, QString& strHint);
  void Taglia1Click();
  void Copia1Click();
  void Incolla1Click();
  void Selezionatutto1Click();
  void UndoButtonClick();
  void BScercaClick();
  void LfileClick();

  // The folder templates are saved into; empty when there is none.
  QString TemplateFolder() const;
  // The placeholder shown by the marker (a kind-11 object) is edited.
  void EditPlaceholder(QObject* view);
  void SetClipboardButtons(bool enabled);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWrapperPanel* panel_;
  bool settingButtons_ = false;
  // The constructor's builders, called in the order the controls are made.
  void buildTopPanels(QVBoxLayout* outer);
  void buildPrototypeButtons(QVBoxLayout* outer);
  void buildEditorRow(QVBoxLayout* outer);
  void buildInsertPanel(QHBoxLayout* middle);
  void buildToolbar(QVBoxLayout* outer);
  void buildMenus();
  void connectControls();
};

class TWrapperPanel : public TXPPanel {
  Q_OBJECT
  friend class TFwrapper;

 public:
  explicit TWrapperPanel(QWidget* parent = nullptr);
  ~TWrapperPanel() override;

  // --- properties -------------------------------------------------------------------------
  TWrapperKind Kind() const { return kind_; }
  void SetKind(TWrapperKind kind);
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask);
  QString Directory;
  bool DirApp = false;
  bool Confirm = false;
  bool GetIsPercent() const;
  void SetIsPercent(bool value);
  bool CanInsObj() const { return canInsObj_; }
  void SetCanInsObj(bool value);
  bool CanInsDim() const { return canInsDim_; }
  void SetCanInsDim(bool value);
  bool CanInsText() const { return canInsText_; }
  void SetCanInsText(bool value);
  TChangeFileEvent OnChangeFile;
  TWrapperNotifyEvent OnSearchButton() const { return onSearchButton_; }
  void SetOnSearchButton(TWrapperNotifyEvent handler);
  TGetRifEvent OnGetRif;
  TAEHset* MainAEHset() const { return mainAEHset_; }
  void SetMainAEHset(TAEHset* document);
  // The template last loaded or saved.
  QString TemplateFile;
  // The last fundamental-object reference chosen.
  std::int32_t MainObjectRef = -1;
  // The patterns made from Mask.
  const QStringList& Patterns() const { return patterns_; }
  // The folders templates are listed from, the writable one first. Empty:
  // the user's and the program's template folders.
  QStringList TemplateFolders;

  // --- the wrapper stream -----------------------------------------------------------------
  // Clears the editor, then shows the text of the stream (none: empty); the
  // editor is then not modified and has no undo step. A header length that
  // is negative or runs past the stream leaves the editor empty.
  void LoadFromStream(QIODevice* Stream);
  void LoadFromStream(const QByteArray& Stream);
  // Only while the editor is modified: Stream becomes int32 0 and the text;
  // returns its size. Otherwise 0 and Stream stays as it was.
  int SaveToStream(std::optional<QByteArray>& Stream);
  // The host objects keep the wrapper stream as their attribute block: the
  // object's own header (a page's source file name) stays before the text.
  void LoadFromStream(const TAEHoggetto* object);
  // True when it wrote (the editor was modified).
  bool SaveToStream(TAEHoggetto& object);
  // The attribute block SaveToStream would write into the object, for a
  // value a dialog hands back; none when the editor is not modified.
  std::optional<QByteArray> AttrBlockFor(const TAEHoggetto& object);

  // --- text and templates -----------------------------------------------------------------
  // The text in the document's code page (as the wrapper stream holds it).
  QByteArray GetHtmlBytes();
  QString GetHtmlText();
  void SetHtmlText(const QString& Text);
  void SetHtmlBytes(const QByteArray& Text);
  void LoadTemplate(const QString& FileName);
  // False when the file could not be written.
  bool SaveTemplate(const QString& FileName);
  void RefreshTemplates();
  bool CanChangeFile(QObject* Source);
  void SetPromptText(const QString& Text);
  void SetCaption(const QString& Text);

  int GetSizeX() const;
  int GetSizeY() const;
  void SetSizeX(int value);
  void SetSizeY(int value);
  TAEHframeSet* GetEditor() const;
  bool Modified() const;
  void SetSizeButtonsVisible(bool visible);
  void SetParameterList(const QStringList& list);
  void SetFileList(const QStringList& list);
  const QStringList& ParameterList() const { return parameters_; }
  const QStringList& FileList() const { return files_; }
  void FocusEditor();
  void NewDocument();
  void Clear();
  // A placeholder of the subtype goes in at the caret (one undo step); with
  // a text (subtypes 27 and 28) the text is its content.
  void InsertPlaceholder(std::int32_t value, int subtype);
  void InsertTextPlaceholder(const QString& text, std::int32_t value, int subtype);
  // The completion pop-up over the parameter (27) or file (28) list.
  void ChooseFromList(int subtype, QWidget* button);

  TFwrapper* Form() const { return form_; }

  // --- how questions are asked; tests answer them -----------------------------------------
  // A file to open or save (filter "File modelli|" + Mask); empty: cancelled.
  std::function<QString(const QString& folder, const QString& filter)> AskOpenFile;
  std::function<QString(const QString& folder, const QString& filter, const QString& extension)> AskSaveFile;
  // The completion pop-up: the entry chosen, -1 when none (default: the
  // pop-up runs until it is hidden).
  std::function<int(TFloatListBox& list)> RunFloatList;
  // The list chooser of a placeholder's parameter or file: the index chosen
  // in the list with the preselected index, -1 for none; false: cancelled.
  std::function<bool(const QStringList& list, int preselected, int& chosen)> ChooseListEntry;

  // "Salva..." extension: from the second character of Mask to its first
  // ";" (empty when it has none).
  QString DefaultExtension() const;
  // The placeholder description shown in a marker's hint.
  QString PlaceholderHint(const TAEHoggetto& marker) const;

 private:
  TAEHbox* box() const;
  bool shown() const;
  void showPageZero();
  void pasteBytes(const QByteArray& bytes);
  void afterOwnPaste();
  QStringList templateFolders() const;
  // The template combo filled again from the folders, "Nessuno" chosen; the
  // editor's text is left alone.
  void refreshTemplateList();

  TFwrapper* form_ = nullptr;
  TWrapperKind kind_ = TWrapperKind::wkEditor;
  QString mask_;
  QStringList patterns_;
  bool canInsObj_ = true, canInsDim_ = true, canInsText_ = true;
  TWrapperNotifyEvent onSearchButton_;
  TAEHset* mainAEHset_ = nullptr;
  QStringList parameters_, files_;
  QString lastChoice_;
  bool refreshing_ = false;
};

// Reads the header length of a wrapper stream and returns the text after the
// header; nullopt when the length is negative or runs past the stream.
std::optional<QByteArray> WrapperStreamText(const QByteArray& stream);
// int32 0 and the text.
QByteArray MakeWrapperStream(const QByteArray& text);
