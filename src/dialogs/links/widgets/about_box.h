#pragma once
// TFabout: the about box, which is also the splash window of the start-up.
// A borderless white window, on top of the others and centred on the screen:
// the product's logo, the maker's logo, the version, and a picture covering
// the window that the splash shows while the program starts. A click on the
// product logo scrolls the credits, a click on the maker's logo scrolls the
// maker's name, upwards through the text area, two pixels every 18 ms; a
// click anywhere else closes the box, and so does clicking outside a modal
// one. Two Ctrl+V show a hidden picture until the key is released.

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;
class QFrame;
class QPushButton;
class QTimer;

class TFabout : public QDialog {
  Q_OBJECT
 public:
  // splash: the start-up splash window (no activation, not modal).
  explicit TFabout(QWidget* parent = nullptr, bool splash = false);
  ~TFabout() override;

  // --- components ------------------------------------------------------------------------
  QLabel *ImageOxel = nullptr, *ImageBW = nullptr, *Image1 = nullptr, *ImageSS = nullptr, *ImageQo = nullptr;
  // Where the texts scroll (hidden: only its place is used).
  QWidget* Image4 = nullptr;
  QFrame* Shape1 = nullptr;
  QLabel* labelv = nullptr;
  QPushButton* BOk = nullptr;
  QTimer* Timer1 = nullptr;

  // The two texts: the credits, and the maker's name.
  QStringList Credits;
  QStringList MakerName;
  // The step of the scrolling in pixels, and the line heights of the texts.
  static constexpr int Step = 2;
  static constexpr int CreditsLineHeight = 12;
  static constexpr int MakerLineHeight = 16;

  // The reader's splash: set when the install list beside the reader names a
  // splash picture ("splashscreen" of its section "options"); the box then
  // shows that picture on white in place of the logos.
  bool SplashPicture = false;
  void ApplyReaderSplash(const QString& readerFolder);

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  // A click on the window, ImageSS or Image4, or a press on Shape1.
  void CloseClick();
  void BOkClick();
  // Scrolls the maker's name (ImageBW, Image1) or the credits (ImageOxel,
  // a double click on Image1).
  void ScrollMakerName();
  void ScrollCredits();
  void Timer1Timer();
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void FormKeyUp();

  // The scrolling in progress: the text, the tick counter and its end.
  bool Scrolling() const;
  int FrameCounter() const { return counter_; }
  int FrameEnd() const { return end_; }
  const QImage& ScrollBitmap() const { return bitmap_; }
  int CtrlVPresses() const { return ctrlV_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startScrolling(const QStringList* text, int lineHeight, int pointSize);
  void drawFrame();

  const QStringList* scrolled_ = nullptr;
  QImage bitmap_;
  int lineHeight_ = CreditsLineHeight;
  int pointSize_ = 8;
  int counter_ = 0;
  int end_ = 0;
  bool stop_ = false;
  int ctrlV_ = 0;
};

// The pictures of the box, drawn by the program: the product's logo, the
// maker's, the splash picture and the hidden one.
QPixmap AboutProductLogo(int side);
QPixmap AboutMakerLogo(QSize size);
QPixmap AboutSplashPicture(QSize size);
QPixmap AboutHiddenPicture(int side);
