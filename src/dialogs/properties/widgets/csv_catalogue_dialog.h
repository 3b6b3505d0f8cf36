#pragma once
// TFcsv, "Importa da database (CSV)": the product list (a CSV file), its
// columns and dialect, the options of the subcategory and product pages, the
// template page with its preview, and the catalogue's settings file. "&Crea"
// runs the catalogue generator (converters/csv_catalogue.h) over the open
// document and shows its report.
//
// Results: 1 after a generation, 2 for "A&nnulla", 3 for "&Esci dal file
// corrente e edita modello" (the caller then opens TemplatePath()).

#include "converters/csv_catalogue.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TQoFileListView;
class TQoSpinEdit;
class TInsiemeCornici;
class TAEHtesto;

struct CsvCatalogueHost {
  PropertyDialogHost Properties;
  // The main window's HTML importer: a long description in HTML made into
  // page markup (TAEHtoHtml.ImportHtml); false when it failed.
  std::function<bool(const std::string& html, std::string& markup)> HtmlToMarkup;
  // The folder of the catalogue templates ("CatTemplates"); empty: the
  // program's own.
  QString TemplateFolder;
  // Shows the report of a run (TFErr); tests read it instead.
  std::function<void(const QStringList& lines, QWidget* parent)> ShowReport;
  // The file dialogs in place of showing them (tests): true with a choice.
  std::function<bool(QString& fileName)> OpenCsvHook;
  std::function<bool(QString& fileName)> SaveSettingsHook;
  std::function<bool(QString& fileName)> LoadSettingsHook;
};

class TFcsv : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFcsv(CsvCatalogueHost host, QWidget* parent = nullptr);
  ~TFcsv() override;

  // --- components -------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QPushButton *BBrowseCSV = nullptr, *BParsingTest = nullptr, *BOk = nullptr, *BAnnulla = nullptr;
  QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo3 = nullptr;
  QLineEdit *Esep = nullptr, *Edelimiter = nullptr, *Ecurrency = nullptr;
  QCheckBox* CB_setaskey = nullptr;
  std::array<QCheckBox*, CsvColumnCount> Columns{};
  QCheckBox *CBS_thumb = nullptr, *CBS_ttext = nullptr, *CBS_antialias = nullptr, *CBS_normlink = nullptr,
            *CBS_normallinkprod = nullptr;
  TQoSpinEdit *Ethwidth = nullptr, *EperRow = nullptr, *EperPage = nullptr, *EqualityS = nullptr, *efiS = nullptr;
  QPushButton *BS_header = nullptr, *BS_footer = nullptr, *BS_nohead = nullptr, *BS_nofoot = nullptr,
              *BS_speclink = nullptr;
  QLabel* LsubcatWarning = nullptr;
  TRadioGroup* RP_imagekind = nullptr;
  TRadioGroup* Rallinea = nullptr;
  TQoSpinEdit *Eresize = nullptr, *EqualityP = nullptr, *efiP = nullptr, *EsizeX = nullptr, *EsizeY = nullptr;
  QCheckBox *CBP_antialias = nullptr, *CBautosize = nullptr, *CBsfondo = nullptr, *CBP_ibuyimage = nullptr;
  TColorShape* SColSfondo2 = nullptr;
  QPushButton *BcoloreSfondo = nullptr, *BP_imagebgpop = nullptr, *BP_imagebuy = nullptr;
  QLineEdit* EbuylinktextP = nullptr;
  TRadioGroup* RP_buylink = nullptr;
  QPushButton *BP_header = nullptr, *BP_footer = nullptr, *BP_nohead = nullptr, *BP_nofoot = nullptr;
  TQoFileListView* ModelliList = nullptr;
  QLineEdit* EditMod = nullptr;
  QPushButton *CercaMod = nullptr, *BEditTempl = nullptr;
  TInsiemeCornici* PreviewMod = nullptr;
  QComboBox *ParStyle = nullptr, *ParStyle2 = nullptr;
  QCheckBox *CBdoubledel = nullptr, *CB_deschtml = nullptr;
  QLineEdit* Eimagepath = nullptr;
  QPushButton *BbrowseFolder = nullptr, *BSave = nullptr, *Bload = nullptr;
  QLabel *Lsetfile = nullptr, *LabelStatus = nullptr;

  // --- fields -----------------------------------------------------------------------------
  QString CsvFileName;
  QString SettingsFileName;
  bool DecodeDoubled = true;
  TAEHoggetto* TitleStyle = nullptr;
  TAEHoggetto* TextStyle = nullptr;
  // Unregistered; the dialog owns it.
  std::unique_ptr<TAEHoggetto> ProductLinkTemplate;
  TAEHoggetto *SubHeaderPage = nullptr, *SubFooterPage = nullptr, *ProdHeaderPage = nullptr,
              *ProdFooterPage = nullptr;
  TAEHoggetto *BuyPicture = nullptr, *PopupBackground = nullptr, *SubBuyPicture = nullptr;
  bool Loading = false;
  // The private document of the template preview.
  aeh::DocumentHandle AEHsetMod;

  // --- handlers ---------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick() { done(2); }
  void BEditTemplClick();
  void BParsingTestClick();
  void BBrowseCSVClick();
  void ShowFileHead(const QString& path);
  void UpdateExamples();
  void ColumnClicked(int column);
  bool CheckTemplateChosen();
  void EnterTemplateSheet();
  void PreviewTemplate();
  void CercaModClick();
  void SaveSettings(const QString& path);
  void LoadSettings(const QString& path);
  void BSaveClick();
  void BloadClick();
  void PageButtonClick(QPushButton* button);
  void NoPageButtonClick(QPushButton* button);
  void PictureButtonClick(QPushButton* button);
  void BS_speclinkClick();
  void BcoloreSfondoClick();
  // The values of the controls, as the generator and the settings file take them.
  CsvCatalogueSettings CurrentSettings() const;
  // The path of the template chosen in the list.
  QString TemplatePath() const;
  // The report of the last run.
  QStringList LastReport;
  int LastMainPage = -1;
  // Escape and the close box wait while the catalogue is being made.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applySettings(const CsvCatalogueSettings& settings);
  // The constructor's builders, one per sheet, called in the order the controls are made.
  void buildMainSheet();
  void buildSubcategorySheet();
  void buildProductSheet();
  void buildBuyColumn(QWidget* prod, QGridLayout* prodLayout);
  void buildTemplateSheet();
  void buildOptionsSheet();
  void connectControls();
  void FormCreate();
  void missingCsvWarning();
  // False, after telling why, when the list cannot be made into pages.
  bool csvListUsable();
  void copyTemplate(int pageIndex);
  TAEHoggetto** pageOf(QPushButton* button);
  // The caption of a page button for the page it holds (none: its plain caption).
  void showButtonPage(QPushButton* button);
  QString templateFolder() const;
  TAEHset* document() const { return host_.Properties.Document; }

  CsvCatalogueHost host_;
  bool running_ = false;  // "Crea" is making the catalogue
};

// Opens the dialog for the main window: runs it (through run when given, for
// tests) and hands back its result and, for result 3, the template to open.
struct CsvCatalogueOutcome {
  int Result = 2;
  QString TemplateFile;
};
CsvCatalogueOutcome RunCsvCatalogue(const CsvCatalogueHost& host, QWidget* parent,
                                    const std::function<void(TFcsv&)>& run = {});
