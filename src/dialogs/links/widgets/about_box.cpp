/*
 * Builds one fixed-size borderless window that serves as about box and as start-up splash, and
 * paints its pictures with QPainter. The constructor lays out the child widgets, and FormShow
 * brings out the frame when the window appears. Left clicks on the filtered children arrive in
 * eventFilter, which closes the box or starts a scroll. Each timer tick then advances counter_,
 * drawFrame renders the text into bitmap_, and paintEvent copies that image to the place Image4
 * marks. ApplyReaderSplash sets SplashPicture, which FormShow and the end of a scroll check so as
 * not to bring back what it hid.
 */
#include "dialogs/links/widgets/about_box.h"

#include "foundation/constant_tables.h"
#include "foundation/picture_file.h"
#include "foundation/program_role.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int Width = 420;
// The logos and the text area stand at fixed coordinates chosen inside 420 by 260, so a smaller
// window would cut them off even though the background, the frame and the button follow these
// constants.
constexpr int Height = 260;
// Lines drawn in one frame of the scrolling.
constexpr int LinesPerFrame = 10;

const QColor Ink(0x1F, 0x3A, 0x5F);
const QColor Accent(0xC8, 0x8A, 0x2E);

} // namespace

// --- the pictures ------------------------------------------------------------------------------

QPixmap AboutProductLogo(int side) {
  // Each coordinate and pen width is a fraction of the side, so the drawing keeps its proportions
  // at any size: at 120 the page spans 21.6 to 98.4 across.
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = side;
  // A page with its corner turned, and a quill across it.
  QPainterPath page;
  page.moveTo(s * 0.18, s * 0.08);
  page.lineTo(s * 0.64, s * 0.08);
  page.lineTo(s * 0.82, s * 0.26);
  page.lineTo(s * 0.82, s * 0.92);
  page.lineTo(s * 0.18, s * 0.92);
  page.closeSubpath();
  p.setPen(QPen(Ink, s * 0.03));
  p.setBrush(QColor(0xF4, 0xF7, 0xFB));
  p.drawPath(page);
  p.setBrush(QColor(0xDD, 0xE6, 0xF0));
  QPainterPath corner;
  corner.moveTo(s * 0.64, s * 0.08);
  corner.lineTo(s * 0.64, s * 0.26);
  corner.lineTo(s * 0.82, s * 0.26);
  corner.closeSubpath();
  p.drawPath(corner);
  p.setPen(QPen(QColor(0x9F, 0xB3, 0xC8), s * 0.025, Qt::SolidLine, Qt::RoundCap));
  // Five text rows a tenth of the side apart; the fifth stops at 0.52 instead of 0.72, like the
  // end of a paragraph.
  for (int i = 0; i < 5; ++i) {
    const qreal y = s * (0.38 + i * 0.1);
    p.drawLine(QPointF(s * 0.28, y), QPointF(s * (i == 4 ? 0.52 : 0.72), y));
  }
  // The quill comes after the page and its rows because later strokes cover earlier ones.
  QPainterPath quill;
  quill.moveTo(s * 0.30, s * 0.80);
  quill.cubicTo(s * 0.52, s * 0.50, s * 0.78, s * 0.22, s * 0.96, s * 0.04);
  quill.cubicTo(s * 0.80, s * 0.34, s * 0.62, s * 0.58, s * 0.30, s * 0.80);
  p.setPen(QPen(Accent.darker(130), s * 0.015));
  p.setBrush(Accent);
  p.drawPath(quill);
  p.setPen(QPen(Ink, s * 0.02, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(s * 0.30, s * 0.80), QPointF(s * 0.24, s * 0.88));
  return pixmap;
}

// The height alone sets the sizes of the disc and the letters: at 40 the disc is 38 wide, its
// letter 24 pixels high and the name 20, starting at x 44. The width only limits the room left for
// the name.
QPixmap AboutMakerLogo(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = size.height();
  p.setPen(Qt::NoPen);
  p.setBrush(Ink);
  p.drawEllipse(QRectF(1, 1, h - 2, h - 2));
  p.setPen(Qt::white);
  QFont mark(QStringLiteral("DejaVu Serif"));
  mark.setPixelSize(h * 6 / 10);
  mark.setBold(true);
  p.setFont(mark);
  p.drawText(QRectF(1, 1, h - 2, h - 2), Qt::AlignCenter, QStringLiteral("B"));
  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(h / 2);
  p.setFont(name);
  p.setPen(Ink);
  p.drawText(QRect(h + 4, 0, size.width() - h - 4, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brenwick"));
  return pixmap;
}

QPixmap AboutSplashPicture(QSize size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  sky.setColorAt(1, QColor(0xDC, 0xE7, 0xF2));
  // A new pixmap starts with undefined pixels; the gradient covers the whole of it, so no fill is
  // needed first.
  p.fillRect(pixmap.rect(), sky);
  // A band of the accent colour along the foot, and a faint quill stroke.
  p.setPen(QPen(Accent, 3));
  p.drawLine(0, size.height() - 6, size.width(), size.height() - 6);
  QPainterPath stroke;
  stroke.moveTo(size.width() * 0.55, size.height() * 0.95);
  stroke.cubicTo(size.width() * 0.75, size.height() * 0.70, size.width() * 0.90, size.height() * 0.60,
                 size.width() * 1.02, size.height() * 0.30);
  // An alpha of 28 out of 255 keeps the broad stroke faint enough for the texts above it. Its
  // curve ends at 1.02 of the width, so the round cap falls outside the picture.
  p.setPen(QPen(QColor(0x1F, 0x3A, 0x5F, 28), 18, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(stroke);
  return pixmap;
}

QPixmap AboutHiddenPicture(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Ink, 2));
  p.setBrush(QColor(0xFF, 0xE0, 0x8A));
  p.drawEllipse(QRectF(2, 2, side - 4, side - 4));
  p.setBrush(Ink);
  p.drawEllipse(QRectF(side * 0.30, side * 0.32, side * 0.1, side * 0.14));
  p.drawEllipse(QRectF(side * 0.60, side * 0.32, side * 0.1, side * 0.14));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: from 200
  // degrees over 140 more is the lower part of the ellipse, a smile.
  p.drawArc(QRectF(side * 0.25, side * 0.30, side * 0.5, side * 0.45), 200 * 16, 140 * 16);
  return pixmap;
}

// --- TFabout ---------------------------------------------------------------------------------------

TFabout::TFabout(QWidget* parent, bool splash) : QDialog(parent) {
  // Siblings stack in the order they are created, later ones on top, which is why the full-size
  // picture and frame come before the logos and labels.
  setObjectName(QStringLiteral("Fabout"));
  setWindowTitle(QStringLiteral("Informazioni"));
  setWindowFlags((splash ? Qt::SplashScreen : Qt::Dialog) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (splash) setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(Width, Height);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);

  ImageSS = new QLabel(this);
  ImageSS->setObjectName(QStringLiteral("ImageSS"));
  ImageSS->setGeometry(0, 0, Width, Height);
  ImageSS->setPixmap(AboutSplashPicture(QSize(Width, Height)));

  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Shape1->setLineWidth(2);
  QPalette framePalette = Shape1->palette();
  framePalette.setColor(QPalette::WindowText, Ink);
  Shape1->setPalette(framePalette);
  Shape1->setGeometry(0, 0, Width, Height);
  // Stays hidden until FormShow. startScrolling reads its visibility, so a scroll asked for before
  // that closes the box unless Image1 is visible.
  Shape1->hide();

  ImageOxel = new QLabel(this);
  ImageOxel->setObjectName(QStringLiteral("ImageOxel"));
  ImageOxel->setGeometry(20, 20, 120, 120);
  const QPixmap productLogo = AboutProductLogo(120);
  ImageOxel->setPixmap(productLogo);
  ImageOxel->setCursor(Qt::PointingHandCursor);
  ImageOxel->setToolTip(QStringLiteral("Credits"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(20, 20, 120, 120);
  Image1->setPixmap(productLogo);
  Image1->hide();

  Image4 = new QWidget(this);
  Image4->setObjectName(QStringLiteral("Image4"));
  // This rectangle is both the size of bitmap_ and the spot where paintEvent draws it: 120 pixels
  // hold ten credit lines of 12.
  Image4->setGeometry(156, 24, 244, 120);
  Image4->hide();

  auto* title = new QLabel(QStringLiteral("Quillory"), this);
  title->setObjectName(QStringLiteral("LabelTitle"));
  QFont titleFont(QStringLiteral("DejaVu Serif"));
  titleFont.setPixelSize(30);
  titleFont.setBold(true);
  title->setFont(titleFont);
  QPalette titlePalette = title->palette();
  titlePalette.setColor(QPalette::WindowText, Ink);
  title->setPalette(titlePalette);
  title->setGeometry(156, 40, 244, 44);
  auto* subtitle = new QLabel(QStringLiteral("Ipertesti e pubblicazioni multimediali"), this);
  subtitle->setObjectName(QStringLiteral("LabelSubtitle"));
  subtitle->setWordWrap(true);
  subtitle->setGeometry(158, 86, 240, 40);
  // The texts scroll where the title stands: it goes while they do.
  title->installEventFilter(this);
  subtitle->installEventFilter(this);

  labelv = new QLabel(this);
  labelv->setObjectName(QStringLiteral("labelv"));
  labelv->setGeometry(20, 150, 240, 20);

  ImageBW = new QLabel(this);
  ImageBW->setObjectName(QStringLiteral("ImageBW"));
  ImageBW->setGeometry(20, 196, 150, 40);
  ImageBW->setPixmap(AboutMakerLogo(QSize(150, 40)));
  ImageBW->setCursor(Qt::PointingHandCursor);

  ImageQo = new QLabel(this);
  ImageQo->setObjectName(QStringLiteral("ImageQo"));
  ImageQo->setGeometry(Width - 96, 150, 64, 64);
  // Its picture is drawn when it is first shown (FormKeyDown).
  ImageQo->hide();

  BOk = new QPushButton(QStringLiteral("OK"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(Width - 116, Height - 44, 96, 28);
  BOk->hide();
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Two pixels every 18 ms make about 111 pixels a second.
  Timer1->setInterval(18);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Without the filter a label would let a mouse press pass on to the dialog, and mousePressEvent
  // would close the box before a logo could start its text.
  for (QWidget* w : {static_cast<QWidget*>(ImageSS), static_cast<QWidget*>(Shape1), static_cast<QWidget*>(ImageOxel),
                     static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image4), static_cast<QWidget*>(ImageBW)})
    w->installEventFilter(this);
  // ImageSS covers the window (the splash's picture, until the start-up is
  // done); the frame lies on it and the logos and texts on both, so that a
  // click on neither lands on the frame or the picture and closes the box.
  ImageSS->lower();
  Shape1->stackUnder(ImageOxel);

  // FormCreate.
  ctrlV_ = 0;
  // Seven empty lines lead the credits, so the first words start 84 pixels down the 120-pixel area
  // and rise from there instead of beginning at its top edge.
  Credits = QStringList(7, QString())
            << QStringLiteral("Credits:") << QString() << QStringLiteral("Quillory")
            << QStringLiteral("ipertesti e pubblicazioni multimediali") << QString()
            << QStringLiteral("Progetto e sviluppo:") << QStringLiteral("il gruppo di lavoro Brenwick") << QString()
            << QStringLiteral("Interfaccia: Qt") << QStringLiteral("Immagini: libjpeg-turbo, giflib")
            << QStringLiteral("Ortografia: hunspell") << QStringLiteral("Font: Liberation, DejaVu") << QString()
            << QStringLiteral("Grazie a chi scrive, prova") << QStringLiteral("e segnala i problemi!") << QString()
            << QString() << QString();
  MakerName = QStringList{QStringLiteral("Brenwick")};
  labelv->setText(QStringLiteral("Versione ") + ProgramVersionText);
  // The reader's installed publication may give its own splash picture.
  if (IsReaderRole()) ApplyReaderSplash(QCoreApplication::applicationDirPath());

  // Without a primary screen the window keeps its default position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(Width / 2, Height / 2));
  }
}

TFabout::~TFabout() { stop_ = true; }

bool TFabout::Scrolling() const { return Timer1->isActive(); }

void TFabout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs at each show. With a reader's picture it must return early, or the logo and frame that
// ApplyReaderSplash hid would come back over that picture.
void TFabout::FormShow() {
  if (SplashPicture) return;
  ImageOxel->show();
  Shape1->show();
}

// Looks up the install list without regard to case. With no list or an empty entry the normal look
// stays untouched; once an entry names a picture the box switches over, even if that picture later
// fails to load. It reaches the child widgets directly, so they must all exist before the call.
void TFabout::ApplyReaderSplash(const QString& readerFolder) {
  const QString list = platform::findFileNoCase(QDir(readerFolder).filePath(QStringLiteral("install.lst")));
  if (list.isEmpty()) return;
  const platform::IniFile ini(list);
  const QString value = ini.readString(QStringLiteral("options"), QStringLiteral("splashscreen")).trimmed();
  if (value.isEmpty()) return;
  Image1->show();
  for (QWidget* w : {static_cast<QWidget*>(labelv), static_cast<QWidget*>(ImageBW), static_cast<QWidget*>(Shape1),
                     static_cast<QWidget*>(ImageOxel)})
    w->hide();
  // The program's title and subtitle belong to its own picture: on the
  // publication's picture they would hide what its author put there.
  for (const char* name : {"LabelTitle", "LabelSubtitle"})
    if (auto* label = findChild<QLabel*>(QLatin1String(name))) label->hide();
  ImageSS->setGeometry(rect());
  ImageSS->setAlignment(Qt::AlignCenter);
  ImageSS->show();
  // The picture lies in the reader's folder; a name that would leave it, or
  // a picture that cannot be read, leaves the area empty without a word.
  const QString picture = platform::confinedPath(readerFolder, value);
  QPixmap pixmap;
  if (!picture.isEmpty()) pixmap = QPixmap::fromImage(PictureFileImage(platform::findFileNoCase(picture)));
  // Scaling keeps the proportions and the label centres the result: an 800 by 600 picture becomes
  // 346 by 260, with white strips of about 37 pixels left and right.
  if (pixmap.isNull()) ImageSS->clear();
  else ImageSS->setPixmap(pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  SplashPicture = true;
}

void TFabout::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

// Stopping the timer comes first, so no tick can build the bitmap again after it is released here.
void TFabout::FormClose() {
  Timer1->stop();
  bitmap_ = QImage();
  stop_ = true;
}

// The timer is stopped by hand so that no scroll goes on ticking in a box that is already hidden.
void TFabout::CloseClick() {
  Timer1->stop();
  accept();
}

void TFabout::BOkClick() { accept(); }

// The modal test keeps a splash or any other non-modal box open when it loses the activation; the
// visibility test avoids accepting again while the box is already going away.
void TFabout::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A modal about box goes when the author clicks elsewhere.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && isModal()) {
    setResult(QDialog::Accepted);
    accept();
  }
}

void TFabout::ScrollMakerName() { startScrolling(&MakerName, MakerLineHeight, 12); }
void TFabout::ScrollCredits() { startScrolling(&Credits, CreditsLineHeight, 8); }

// Restarts from the top even when a scroll is running, since counter_ goes back to zero. The text
// is kept by pointer, so the list passed in must outlive the scroll; both callers pass members of
// this object.
void TFabout::startScrolling(const QStringList* text, int lineHeight, int pointSize) {
  if (!Shape1->isVisible() && !Image1->isVisible()) {
    CloseClick();
    return;
  }
  // paintEvent draws on the dialog itself and child widgets are painted over it, so the picture
  // and the title labels must be hidden or they would cover the moving text.
  ImageOxel->hide();
  ImageSS->hide();
  for (const char* name : {"LabelTitle", "LabelSubtitle"})
    if (auto* label = findChild<QLabel*>(QLatin1String(name))) label->hide();
  if (bitmap_.isNull()) {
    bitmap_ = QImage(Image4->size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
  }
  scrolled_ = text;
  lineHeight_ = lineHeight;
  pointSize_ = pointSize;
  stop_ = false;
  counter_ = 0;
  // One tick moves Step pixels, so a line takes lineHeight / Step ticks. The 25 credit lines of 12
  // pixels need 25 * 6 = 150 ticks, about 2.7 seconds; the single maker line needs 8. Line heights
  // must be multiples of Step, or the division would lose pixels.
  end_ = static_cast<int>(text->size()) * (lineHeight / Step);
  Timer1->start();
}

void TFabout::Timer1Timer() {
  if (!scrolled_) return;
  // The test is on greater than, so the tick that reaches end_ still draws a frame, by then an
  // empty one, and the next tick puts the logo and titles back.
  if (counter_ > end_) {
    Timer1->stop();
    if (!Image1->isVisible()) ImageOxel->show();
    if (!SplashPicture)
      for (const char* name : {"LabelTitle", "LabelSubtitle"})
        if (auto* label = findChild<QLabel*>(QLatin1String(name))) label->show();
    // An empty bitmap is what tells paintEvent that there is nothing to draw, so it has to be
    // dropped before the repaint.
    bitmap_ = QImage();
    update();
    return;
  }
  ++counter_;
  drawFrame();
  update(Image4->geometry());
}

// Redraws the whole area from counter_ alone, keeping nothing from the frame before.
void TFabout::drawFrame() {
  if (bitmap_.isNull()) bitmap_ = QImage(Image4->size(), QImage::Format_RGB32);
  bitmap_.fill(Qt::white);
  QPainter p(&bitmap_);
  QFont font(QStringLiteral("Arial"));
  // Converts points to pixels at 96 dpi with integer division: 12 points give 16 pixels, 8 points
  // give 10.
  font.setPixelSize(pointSize_ * 96 / 72);
  p.setFont(font);
  p.setPen(Qt::black);
  const int ticksPerLine = lineHeight_ / Step;
  const int first = counter_ / ticksPerLine;
  const int shift = (counter_ % ticksPerLine) * Step;
  for (int line = first; line < first + LinesPerFrame && line < scrolled_->size(); ++line) {
    if (stop_) break;
    const int y = (line - first) * lineHeight_ - shift;
    p.drawText(QRect(0, y, bitmap_.width(), lineHeight_), Qt::AlignLeft | Qt::AlignVCenter, scrolled_->at(line));
  }
}

void TFabout::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (bitmap_.isNull()) return;
  QPainter p(this);
  p.drawImage(Image4->geometry().topLeft(), bitmap_);
}

// Receives presses that no child took, such as those on the version label, and treats a left one
// as a click outside the logos.
void TFabout::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    CloseClick();
    return;
  }
  QDialog::mousePressEvent(event);
}

// Shape1 reacts to the press and the remaining widgets to the release, with a double click of its
// own for Image1. Returning true ends the event here; buttons other than the left go through
// unchanged.
bool TFabout::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return QDialog::eventFilter(watched, event);
  if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return QDialog::eventFilter(watched, event);
  if (watched == Shape1) {
    if (type == QEvent::MouseButtonPress) CloseClick();
    return true;
  }
  if (watched == Image1) {
    if (type == QEvent::MouseButtonDblClick) ScrollCredits();
    else if (type == QEvent::MouseButtonRelease) ScrollMakerName();
    return true;
  }
  // The press is swallowed, since it would otherwise reach the dialog and close it before the
  // release could tell which logo was meant.
  if (type != QEvent::MouseButtonRelease) return true;
  if (watched == ImageOxel) ScrollCredits();
  else if (watched == ImageBW) ScrollMakerName();
  else CloseClick();
  return true;
}

void TFabout::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event->key(), event->modifiers());
  // Only Escape goes on to QDialog, which rejects the box; Enter and the remaining keys have no
  // further effect.
  if (event->key() == Qt::Key_Escape) QDialog::keyPressEvent(event);
}

void TFabout::keyReleaseEvent(QKeyEvent* event) {
  // A held key also sends automatic releases; skipping them keeps the picture up until the real
  // one.
  if (!event->isAutoRepeat()) FormKeyUp();
  QDialog::keyReleaseEvent(event);
}

void TFabout::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (key != Qt::Key_V || !(shift & Qt::ControlModifier)) return;
  ++ctrlV_;
  // The counter is never set back while the box lives, so the picture comes at the second press
  // and a third or later one does nothing.
  if (ctrlV_ != 2) return;
  if (ImageQo->pixmap().isNull()) ImageQo->setPixmap(AboutHiddenPicture(64));
  ImageQo->show();
}

void TFabout::FormKeyUp() { ImageQo->hide(); }
