#pragma once
// The two thin controls of the XP look used on almost every form: the
// container panel of the dialogs (TXPPanel; the splitter bars derive from it)
// and the flat tool button (TXPspeedButton); and the watcher that derives the
// colour scheme from the application palette at start and whenever it changes.

#include <QFrame>
#include <QObject>
#include <QToolButton>

class QPainter;

// Derives the scheme (DeriveXPColors) from the application palette now and
// again on every change of it, then repaints every widget. One per program,
// made by InstallXPColorWatcher.
class XPColorWatcher : public QObject {
  Q_OBJECT
 public:
  explicit XPColorWatcher(QObject* parent = nullptr);
  // How often the scheme was derived.
  int derivations() const { return derivations_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void derive();
  int derivations_ = 0;
};

// The application's watcher, made on first call (the application must exist).
XPColorWatcher* InstallXPColorWatcher();

class TXPPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TXPPanel(QWidget* parent = nullptr);

  bool TopGradientTrick() const { return topGradientTrick_; }
  void SetTopGradientTrick(bool on);
  bool DefaultToXColor() const { return defaultToXColor_; }
  void SetDefaultToXColor(bool on);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // With the XP look: takes the scheme's panel colour for itself and its
  // labels, check boxes and radio buttons, counts the repaint, then repaints.
  void Invalidate();
  int repaints() const { return repaints_; }

  // The panel paints the XP way (XPLook and DefaultToXColor on).
  bool PaintsXP() const;
  // The panel's colour: the scheme's panel colour when painting the XP way,
  // else the palette's window colour.
  QColor PanelColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Fills the client area the XP way (the steps of the panel's XP painting).
  void PaintXPBackground(QPainter& painter);

 private:
  bool topGradientTrick_ = false;
  bool defaultToXColor_ = true;
  QString caption_;
  int repaints_ = 0;
};

class TXPspeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TXPspeedButton(QWidget* parent = nullptr);

  bool DefaultToXColor() const { return defaultToXColor_; }
  void SetDefaultToXColor(bool on);
  bool Hot() const { return hot_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool defaultToXColor_ = true;
  bool hot_ = false;
};
