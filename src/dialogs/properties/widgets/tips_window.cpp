/*
 * Shows a small non-modal window with one random tip, and writes to the program options whether it
 * is to appear again and that it was closed. TipsFromText cuts a text into tips; the form takes
 * its own from the public member Tips, which has to be filled, and the check box set, before the
 * window is shown. A show passes through showEvent to FormShow, which notes the state of the box
 * and picks a tip. The close button, Escape and the title bar all lead to formClose, which does
 * its work once for each form. Hiding for a modal window bypasses formClose, so it writes nothing.
 */
#include "dialogs/properties/widgets/tips_window.h"

#include "foundation/option_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

// The literals join into one string, so the CR LF at the end of a line is all that parts one tip
// from the next: a tip added without it would run into the tip below and the two would show as
// one. TipsFromText reads the bytes as UTF-8, which the accented letters depend on.
const char* const TipsText =
    "Con Ctrl+N inizi un nuovo ipertesto vuoto; con \"Nuovo da...\" nel menu File puoi partire da un modello o da un ipertesto esistente.\r\n"
    "Un ipertesto salvato come modello compare tra i modelli della finestra \"Nuovo ipertesto:\".\r\n"
    "Ctrl+S salva tutto l'ipertesto in un unico file .aeh: pagine, immagini, suoni e file collegati.\r\n"
    "Per aggiungere una pagina usa Ctrl+Maiusc+N: la nuova pagina viene subito mostrata nell'editor.\r\n"
    "Per passare alla pagina precedente o seguente usa i pulsanti freccia della barra delle pagine, oppure scrivi il numero di pagina nella casella apposita.\r\n"
    "Seleziona una parola e premi Ctrl+F5 per farne un collegamento a un'altra pagina, a un indirizzo Internet o a un file.\r\n"
    "Con F5 crei un collegamento speciale: la pagina di destinazione può aprirsi in una finestra popup o in una cornice con nome.\r\n"
    "Un'ancora (Maiusc+F5) segna un punto della pagina a cui un collegamento può saltare direttamente.\r\n"
    "Fai doppio clic su un'ancora per cambiarne il numero.\r\n"
    "Con Maiusc+F2 inserisci un simbolo scegliendolo da una griglia di tutti i caratteri del carattere in uso.\r\n"
    "Ctrl+G inserisce un'immagine; puoi anche trascinare un file GIF o JPEG direttamente nella pagina.\r\n"
    "Fai clic con il tasto destro su un'immagine per cambiarne le proprietà, la posizione nel testo o le zone sensibili della mappa.\r\n"
    "Un'immagine può cambiare al passaggio del mouse: impostalo nelle proprietà dell'immagine, scheda Rollover.\r\n"
    "Ctrl+T inserisce una tabella; con il tasto destro su una casella aggiungi righe e colonne.\r\n"
    "Le caselle di una tabella possono avere un colore o un'immagine di sfondo: aprile con le proprietà della tabella.\r\n"
    "L'album (F12) elenca tutte le immagini, i file e le pagine dell'ipertesto, e ti permette di eliminare quelli non più usati.\r\n"
    "\"Galleria immagini / album foto...\" crea in un colpo solo le pagine di un album fotografico con miniature e pagine di dettaglio.\r\n"
    "Nella galleria immagini puoi scegliere quante miniature mettere per riga e quante righe per pagina.\r\n"
    "Le miniature della galleria possono aprire l'immagine grande in una finestra popup delle dimensioni che preferisci.\r\n"
    "Con \"Importa da database / CSV...\" trasformi un elenco di prodotti in un catalogo di pagine.\r\n"
    "Le proprietà della pagina ne cambiano titolo, colori, sfondo e parole chiave.\r\n"
    "Le parole chiave delle pagine servono alla ricerca per parola chiave (Ctrl+F3) e all'indice dell'ipertesto.\r\n"
    "Ctrl+R apre la finestra \"Cerca / Sostituisci\"; F3 ripete l'ultima ricerca nella pagina e F4 in tutto l'ipertesto.\r\n"
    "\"Tutte le pagine dell'ipertesto...\" (Maiusc+F12) mostra l'elenco delle pagine: fai doppio clic per aprirne una.\r\n"
    "L'albero delle pagine mostra la struttura dell'ipertesto: trascina le pagine per cambiarne l'ordine.\r\n"
    "Con \"Incolla pagina da...\" (Ctrl+Maiusc+F4) copi il contenuto di una pagina di questo o di un altro ipertesto.\r\n"
    "\"Incolla da modello...\" (Ctrl+Maiusc+F5) incolla nella pagina un blocco preparato in un modello di pagina.\r\n"
    "Seleziona un blocco di testo e usa \"Copia su modello...\" per riutilizzarlo in altre pagine e in altri ipertesti.\r\n"
    "Le cornici dividono la pagina in più zone: ciascuna può mostrare una pagina diversa dell'ipertesto.\r\n"
    "Una disposizione di cornici riuscita si può salvare e ricaricare per altre pagine.\r\n"
    "Una cornice libera resta sopra il testo e si può spostare dove vuoi nella pagina.\r\n"
    "Passa dalla modalità modifica all'anteprima per provare i collegamenti come li vedrà il lettore.\r\n"
    "Ctrl+A mostra la pagina corrente nel browser predefinito, così come sarà pubblicata.\r\n"
    "Ctrl+E esporta l'ipertesto in HTML, RTF o testo, tutto intero o solo le pagine scelte.\r\n"
    "Nell'esportazione HTML le pagine prendono il nome dal prefisso scelto nelle opzioni dell'ipertesto.\r\n"
    "Le opzioni dell'ipertesto stabiliscono la pagina di copertina, la pagina principale e l'aspetto della finestra del lettore.\r\n"
    "Puoi proteggere l'ipertesto con una password di modifica nelle opzioni dell'ipertesto.\r\n"
    "F7 controlla l'ortografia della pagina, Ctrl+F7 quella di tutto l'ipertesto.\r\n"
    "Le parole sconosciute vengono sottolineate in rosso mentre scrivi, se il controllo ortografico è attivo.\r\n"
    "Gli stili di paragrafo danno lo stesso aspetto a titoli e paragrafi di tutto l'ipertesto: cambia lo stile e cambiano tutti.\r\n"
    "Con un clic destro sul testo trovi i comandi più usati per la parte selezionata.\r\n"
    "Ctrl+Z annulla l'ultima modifica; puoi annullare più passi di seguito.\r\n"
    "Il conteggio parole indica quante parole, paragrafi e caratteri ci sono nella pagina o nell'ipertesto.\r\n"
    "\"Inserisci indice\" crea un elenco delle pagine con i collegamenti a ciascuna, pronto da aggiornare.\r\n"
    "Con le diapositive le pagine si susseguono da sole dopo il tempo impostato nelle proprietà della pagina.\r\n"
    "Un elemento di modulo (casella di testo, scelta, pulsante) permette al lettore di inviare dati via e-mail o a un server.\r\n"
    "Ogni modulo deve cominciare con un marcatore di inizio modulo: Quillory ti propone di inserirlo se manca.\r\n"
    "Un oggetto multimediale inserisce nella pagina un suono o un video che il lettore può avviare.\r\n"
    "Con \"In mezzo al testo...\" (Ctrl+H) inserisci codice HTML o JavaScript che verrà copiato così com'è nelle pagine esportate.\r\n"
    "Le annotazioni sono note per l'autore che non compaiono nell'ipertesto pubblicato.\r\n"
    "I componenti personalizzati sono blocchi HTML riutilizzabili con parametri: si salvano in una libreria.\r\n"
    "Un collegamento a un file incorporato porta il file dentro l'ipertesto: non serve distribuirlo a parte.\r\n"
    "Un collegamento a un file esterno apre il file con il programma associato sul computer del lettore.\r\n"
    "Puoi aprire un altro ipertesto dalla finestra di ricerca file (Ctrl+F10) cercandolo per nome sui dischi.\r\n"
    "Gli ultimi ipertesti aperti compaiono in fondo al menu File: un clic e li riapri.\r\n"
    "Un ipertesto può essere pubblicato con il lettore, da solo, senza bisogno di un browser.\r\n"
    "La barra di stato mostra il titolo della pagina e lo stato di modifica dell'ipertesto.\r\n"
    "Trascinando il bordo tra l'albero delle pagine e l'editor cambi lo spazio di ciascuno.\r\n"
    "Ctrl+F2 seleziona tutto il testo della pagina.\r\n"
    "Ricampionare le immagini grandi prima di inserirle rende l'ipertesto più leggero da pubblicare.\r\n"
    "Le immagini GIF possono avere un colore trasparente: attivalo nelle proprietà dell'immagine.\r\n"
    "Un'immagine può essere modificata con un programma esterno: le modifiche tornano nell'ipertesto al salvataggio.\r\n"
    "Ogni finestra di dialogo ha il suo aiuto: premi F1 mentre è aperta.\r\n"
    "Il menu \"?\" contiene la guida, gli esempi e la presentazione rapida del programma.\r\n"
    "Puoi nascondere questa finestra togliendo il segno da \"Mostra questa finestra al prossimo avvio dell'applicazione\".\r\n";

// Splits on the exact pair CR LF, so a lone line feed stays inside its tip. A text that ends with
// CR LF gives an empty last piece, and the test drops it together with blank lines: the pieces
// "A", "", "B", "" leave A and B. trimmed serves the test alone; a kept tip retains its spaces at
// either end. A text with no tips gives an empty list, which FormShow copes with.
QStringList TipsFromText(const char* text) {
  QStringList tips;
  for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n")))
    if (!line.trimmed().isEmpty()) tips << line;
  return tips;
}

// Builds and wires the widgets but reads no option and picks no tip: the owner can set Tips, the
// box, the text of Header (left empty here) and the two callbacks afterwards, since they are
// looked at on show or on use. The widgets are children of the form or of its panel and are freed
// with it.
TTipForm::TTipForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTipForm"));
  // Set before the first show, because changing the flags of a visible window hides it.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  // A companion of the main window: the program ends when the main window
  // closes, with this window still open, rather than run on with it alone.
  // It goes then without being closed, as at any end while it is open
  // ("TipPassed" stays "KO").
  setAttribute(Qt::WA_QuitOnClose, false);
  // hide() goes through neither done nor closeEvent, which is why formClose does not run here.
  // With WA_QuitOnClose off this window does not count for lastWindowClosed; if it did, the signal
  // would not come while the tip is open.
  connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { hide(); });
  setFixedSize(450, 265);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  top->addWidget(Image1);

  auto* right = new QVBoxLayout;
  Header = new QLabel(this);
  Header->setObjectName(QStringLiteral("Header"));
  QFont bold = Header->font();
  bold.setBold(true);
  // Scales the font in use rather than setting a size: 9 points become 11.25, and a larger desktop
  // font keeps the same proportion.
  bold.setPointSizeF(bold.pointSizeF() * 1.25);
  Header->setFont(bold);
  right->addWidget(Header);
  TipHelp = new QLabel(QStringLiteral("Sapevate che...?"), this);
  TipHelp->setObjectName(QStringLiteral("TipHelp"));
  QFont helpFont = TipHelp->font();
  helpFont.setBold(true);
  TipHelp->setFont(helpFont);
  right->addWidget(TipHelp);
  // The tip on a panel in the tooltip colour.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  // Without the fill the dialog's background would show through and the Window colour set below
  // would not be seen.
  panel->setAutoFillBackground(true);
  QPalette tipPalette = panel->palette();
  tipPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  tipPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
  panel->setPalette(tipPalette);
  auto* panelLayout = new QVBoxLayout(panel);
  TipText = new QLabel(panel);
  TipText->setObjectName(QStringLiteral("TipText"));
  // The window has a fixed size, so a long tip has to wrap; the panel gets the spare height
  // through its stretch of 1.
  TipText->setWordWrap(true);
  TipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panelLayout->addWidget(TipText);
  right->addWidget(panel, 1);
  top->addLayout(right, 1);
  layout->addLayout(top, 1);

  ShowAtStart = new QCheckBox(QStringLiteral("Mostra questa finestra al prossimo avvio dell'applicazione"), this);
  ShowAtStart->setObjectName(QStringLiteral("ShowAtStart"));
  layout->addWidget(ShowAtStart);
  LabelAV = new QLabel(
      QStringLiteral("(If the program stalls here, please better configure your Antivirus / Protection)"), this);
  LabelAV->setObjectName(QStringLiteral("LabelAV"));
  LabelAV->setCursor(Qt::PointingHandCursor);
  QFont small = LabelAV->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  LabelAV->setFont(small);
  // A QLabel has no clicked signal, so the form watches the label's events and eventFilter treats
  // a mouse release as the click.
  LabelAV->installEventFilter(this);
  layout->addWidget(LabelAV);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Next = new QPushButton(QStringLiteral("&Prossimo >"), this);
  Next->setObjectName(QStringLiteral("Next"));
  CloseBtn = new QPushButton(QStringLiteral("&Chiudi"), this);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  // Return presses this button unless the focus is on another push button: in a QDialog those are
  // autoDefault, so with the focus on Next the key brings another tip.
  CloseBtn->setDefault(true);
  buttons->addWidget(Next);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);

  connect(Next, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { OkClick(); });

  // Relies on setFixedSize above, which makes rect() right before the first show. For 450 x 265
  // its centre is (224, 132); on an available area of 1920 x 1040 at the origin, with centre (959,
  // 519), the window goes to (735, 387). With no screen it is left where the system puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// The state of the box is taken here and not in the constructor, so a value the owner sets in
// between counts as "as shown" and not as a change by the author. The placeholder line goes into
// Tips itself, which leaves showRandomTip at least one entry; with a single entry Next is
// disabled, as it could bring nothing new.
void TTipForm::FormShow() {
  checkedAtShow_ = ShowAtStart->isChecked();
  if (Tips.isEmpty()) Tips << QStringLiteral("No tips available !");
  Next->setEnabled(Tips.size() > 1);
  showRandomTip();
}

// FormShow runs before the base class handles the event, so the text is in place when the window
// is first painted. A later show of the same form that does not come from event() picks a fresh
// tip and notes the box anew.
void TTipForm::showEvent(QShowEvent* event) {
  // Back after a modal window: the tip it showed stays.
  if (!comingBack_) FormShow();
  QDialog::showEvent(event);
}

bool TTipForm::event(QEvent* event) {
  // A modal window (the new-hypertext chooser at start, a question, a file
  // dialog) takes every key and click while it is open. This window stays
  // on top and would cover it, answering nothing itself: it steps aside
  // until that window is answered, then shows again without taking the
  // keyboard from the window the author goes on in.
  if (event->type() == QEvent::WindowBlocked && isVisible()) {
    // Set only if the window was visible, so that a tip already closed is not brought back when
    // the modal window goes.
    hiddenWhileBlocked_ = true;
    hide();
  } else if (event->type() == QEvent::WindowUnblocked && hiddenWhileBlocked_) {
    hiddenWhileBlocked_ = false;
    // show() delivers its show event before it returns, so the flag need be up only around that
    // call. Without it FormShow would change the tip and also take the box as it stands now for
    // its starting state: a box unticked before a question came up would look unchanged to
    // formClose, and closing by Escape would not write "0".
    comingBack_ = true;
    // Holds the opposite of the attribute, and its opposite is put back after show(): an attribute
    // found off makes activates true, and false is restored. The form's later shows thus behave as
    // they did before.
    const bool activates = !testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, !activates);
    comingBack_ = false;
  }
  return QDialog::event(event);
}

// The generator is static: it is seeded at the first call in the program and shared by later
// forms, so Next goes on along the same sequence instead of starting from a new clock value. Only
// the low 32 bits of the milliseconds make the seed.
void TTipForm::showRandomTip() {
  if (Tips.isEmpty()) return;
  // A generator of its own, seeded from the clock as the window opens.
  static QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  // bounded excludes its limit, so 3 tips give an index of 0, 1 or 2. The draw does not look at
  // the tip on show, so Next can pick the same one again.
  TipText->setText(Tips.at(static_cast<int>(random.bounded(static_cast<quint32>(Tips.size())))));
}

void TTipForm::NextClick() { showRandomTip(); }

// Writes the box even if it was not changed, unlike the other ways of closing, so pressing the
// button confirms the choice shown. done then runs formClose; when close() follows, closed_ is
// already set and nothing is written again.
void TTipForm::OkClick() {
  writeShowAtStart();
  done(1);
  close();
}

void TTipForm::writeShowAtStart() {
  WriteOption(QStringLiteral("TipOfTheDay"), ShowAtStart->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// One close can arrive here twice: the title bar's button calls closeEvent, whose base version
// rejects the dialog and so calls done. closed_ lets the first call through and is not reset, so a
// form writes its closing options once in its life.
void TTipForm::formClose() {
  if (closed_) return;
  closed_ = true;
  // The check box the author changed is the answer however the window is
  // closed (the title bar's button, Escape); left as shown, it keeps what
  // the program options may have set meanwhile.
  if (ShowAtStart->isChecked() != checkedAtShow_) writeShowAtStart();
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("44"));
}

// Escape comes this way, since QDialog turns it into reject and that into done. formClose goes
// first, while the form is still as the author left it.
void TTipForm::done(int result) {
  formClose();
  QDialog::done(result);
}

void TTipForm::closeEvent(QCloseEvent* event) {
  formClose();
  QDialog::closeEvent(event);
}

// F1 ends here even when ShowHelp is unset. Other keys have to reach QDialog, which handles Escape
// and Return.
void TTipForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (ShowHelp) ShowHelp(this);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Any mouse button counts, as the button is not checked. Returning true keeps the release from the
// label; the rest of its events go on as usual.
bool TTipForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelAV && event->type() == QEvent::MouseButtonRelease) {
    if (OpenContactPage) OpenContactPage();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
