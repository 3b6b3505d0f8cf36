#pragma once
// The program's tooltip: the hint text word-wrapped (no "&" mnemonics) 2 pixels
// in from the left and the top, in the tooltip colours. Hints that come from
// a document are read in that document's character set.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string_view>

class TAEHset;

class TQoBoxHintWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TQoBoxHintWindow(QWidget* parent = nullptr);

  QString HintText() const { return text_; }
  void SetHintText(const QString& text);
  // Bytes of a document as text, in the character set of the document's fonts
  // (FontCharSet); in the default set (1) without a document.
  static QString DocumentText(std::string_view bytes, TAEHset* document);
  // Shows the hint below and to the right of a screen point.
  void ActivateHint(const QPoint& globalPos, const QString& text);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect textRect() const;
  QString text_;
};

// Makes TQoBoxHintWindow paint every tooltip of the program; the main windows
// call it at start. Calling it again does nothing.
void InstallBoxHintWindow();

// A hint is a short hint, "|" and a long one (an object's description): the
// short one is what a mouse hint shows.
QString ShortHint(const QString& hint);
