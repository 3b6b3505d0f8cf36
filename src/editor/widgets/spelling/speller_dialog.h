#pragma once
// The spelling dialog: it walks the texts the checker's OnGetPar hands out,
// stops at each error with the line that holds it (the error in red, the
// only part the user may edit) and the suggestions, and changes, skips or
// learns the word as the user asks. The check runs inside the dialog's own
// message handling once the dialog is shown (ACM_SPELLSTART), so that a modal
// dialog has begun its modal loop before the first error is shown.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;
class TQoSpellChecker;

class TQoSpellerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TQoSpellerDialog(TQoSpellChecker& Checker, QWidget* Parent = nullptr);

  QLabel* LInfo;
  QLabel* LSuggest;
  QTextEdit* Misspelling;
  QListWidget* Variants;
  QPushButton *BCambia, *BCambiaTutto, *BIgnora, *BIgnoraTutto, *BAggiungi, *BChiudi, *BAnnullaEdit, *BCancella,
      *BRiprendi, *BInizia, *BSaltaPagina;
  QWidget* PProgress;
  QProgressBar* PBar;

  // The check starts: the first text is asked for and the dialog shown.
  void StartCheck();
  // The loop: checks until an error waits for the user or the texts end.
  void RunLoop();
  // The check ends: OnEnd fires and the dialog closes.
  void EndCheck();
  // The caption and the list's script follow the checker's language.
  void LanguageChanged();
  // The status the dialog waits on; 0 while none.
  int Status() const { return status_; }
  // The word the user typed over the red part; empty while unedited.
  bool Edited() const { return edited_; }
  // Replaces the red part of "Misspelling" as a user's edit would.
  void EditWord(const QString& Word);

  void BCambiaClick();
  void BCambiaTuttoClick();
  void BIgnoraClick();
  void BIgnoraTuttoClick();
  void BAggiungiClick();
  void BChiudiClick();
  void BAnnullaEditClick();
  void BCancellaClick();
  void BRiprendiClick();
  void BIniziaClick();
  void BSaltaPaginaClick();
  // Escape and the window's close button: "Chiudi".
  void reject() override;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void freshWindowForShowing();
  void showError(int status);
  void showLine();
  void misspellingChanged();
  void variantClicked();
  QString selectedSuggestion() const;
  QString editedWord() const;
  void setWord(const QString& word);

  TQoSpellChecker& checker_;
  int status_ = 0;
  bool pendingStart_ = false;
  bool running_ = false;
  bool edited_ = false;
  bool selfEdit_ = false;
  // The protected text around the red part of "Misspelling".
  QString prefix_, suffix_, shownWord_, editedWordBefore_;
  // The characters of the text before the start, as written (the checker
  // holds them blanked).
  QString blanked_;
  // The button states saved by the first edit.
  struct SavedStates {
    bool cambiaVisible, cambiaEnabled, cambiaTuttoEnabled, ignoraTuttoEnabled, aggiungiEnabled, cancellaVisible;
  } saved_{};
};
