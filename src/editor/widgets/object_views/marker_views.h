#pragma once
// Markers: small icons that stand for a non-visual object in a page's text
// while editing (a note, HTML code, an anchor, a launched object, the
// placeholders of prototype objects, a hidden or server-side form field) and
// TMyyInizioForm, the marker of a form's start. In read mode a marker takes
// no room (1 x 12 pixels, unpainted), except an anchor while the frame set
// previews anchors and the catalogue-link marker.
//
// The icons are drawn once by the program (MarkerIcon) and shared by every
// marker.

#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/view_hosts.h"

#include <QImage>

class TMyyBelPanel : public TMyyVisual, public PageMarkerView {
  Q_OBJECT
 public:
  explicit TMyyBelPanel(QWidget* parent = nullptr);
  ~TMyyBelPanel() override;

  int IconWidth = 18;
  int IconHeight = 18;
  // The marker's icon; nullptr: none (a filled rectangle is drawn).
  const QImage* Icon = nullptr;

  bool IsOpaque() const override { return false; }
  void ApplyObject() override;
  void Refresh() override;
  void SetReadOnly(bool b) override;
  bool HiddenInMode(int mode) const override;
  void Click() override;
  void DblClick() override;

  // PageMarkerView
  TAEHoggetto* MarkerObject() const override { return DocObject; }
  QWidget* MarkerWidget() override { return this; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isAnchor() const;
  bool anchorPreview();
  bool anchorPreview() const;
  void applySize();
  // The page view whose anchors or launchers list the marker.
  QPointer<QObject> listedOn_;
};

class TMyyInizioForm : public TMyyBelPanel {
  Q_OBJECT
 public:
  using TMyyBelPanel::TMyyBelPanel;
};

// The marker icon of that resource name ("notepad", "ancora", ...); nullptr
// for an unknown name. Made on first use, kept until the program ends.
const QImage* MarkerIcon(const QString& name);
// The names of the icons, in the order they are made.
const QStringList& MarkerIconNames();
