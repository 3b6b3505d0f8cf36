#pragma once
// The picture view (TMyyImage) and its clickable zones (TMyyZona).
//
// A picture instance (kind 16) shows the picture of its image object scaled
// to the instance's shown size (record 19, 21), or its mouse-over picture
// while the mouse is over it. It is a character of the text, or free-placed
// on the page at its own place (record 556..567, pixels or percent of the
// page's client size); a free-placed picture has a link of its own (record
// 69), an inline one takes the link of the text run around its character.
//
// The zones are transparent child controls of the picture, each with its own
// link; they are read from and written to the instance's zone table
// (picture_zones.h). The view lists them bottom first: the last is the
// topmost and goes to slot 0 when stored.
//
// A GIF of more than one frame animates while the view is read-only: a
// GifPlayback steps through the decoded frames on a timer of the GUI thread
// and the view repaints at each step. The playback shares the decoded GIF,
// so a picture the document's cache frees meanwhile is still whole for it.

#include "editor/picture_zones.h"
#include "editor/widgets/object_views/object_view.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class GifPlayback;
class TAEHpicture;
class TMyyImage;

class TMyyZona : public TDragCustomControl {
  Q_OBJECT
 public:
  // A 30 x 30 zone of the picture, without link.
  explicit TMyyZona(TMyyImage* picture);

  int ZoneId = -1;
  bool SwallowMouse = false;
  bool Clicked = false;
  bool HintSet = false;
  bool Moving = false;
  bool PressPending = false;
  int PressY = 0, PressX = 0;
  int GrabX = 0, GrabY = 0;

  TMyyImage* Picture() const;
  // The zone's link target, resolved in the picture's page instance; nullptr
  // when the zone has none.
  TAEHoggetto* LinkTarget() const;
  // The reference the zone stores for its link; none without link.
  std::optional<ObjectRef> LinkRef() const { return linkRef_; }

  // Takes link and bounds from an entry (only on a page with an instance).
  void SetZoneEntry(const ZoneEntry& entry);
  ZoneEntry GetZoneEntry() const;
  // A target becomes the zone's link (registered with the page instance);
  // nullptr changes nothing. ClearLink removes the link.
  void SetLink(TAEHoggetto* target);
  void ClearLink();
  void MoveToFront();
  void MoveToBack();
  void FollowLink();
  void CopyToClipboard();

  // It paints nothing: the picture shows through.
  bool IsOpaque() const override { return false; }
  void SetSelected(bool b) override;
  void BeforeResize() override;
  void AfterResize() override;
  void Activate() override;

  // The mouse (client coordinates) and the keys; the events call them.
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, int x, int y);
  void Click() override;
  void DblClick();

 protected:
  bool TellsFrameSet() const override { return false; }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A menu opening over the zone leaves it selected (its own menu acts on it).
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void moveInZones(bool toFront);
  // The zone menu at a client point; the zone then takes the focus.
  void showZoneMenu(QPoint clientPoint);
  void setHint(TAEHoggetto* target);
  std::optional<ObjectRef> linkRef_;
};

class TMyyImage : public TMyyVisual {
  Q_OBJECT
 public:
  explicit TMyyImage(QWidget* parent = nullptr);
  ~TMyyImage() override;

  // --- data ---------------------------------------------------------------------------------
  // The running animation; nullptr when none.
  GifPlayback* Painter() const { return painter_.get(); }
  bool Painting = false;
  bool Hovering = false;
  // The zones, bottom first; the last is the topmost.
  std::vector<QPointer<TMyyZona>> Zones;
  // The picture painted last (compared only while it lives).
  const TAEHpicture* PaintedPicture() const;
  // Painting is off for good (the page switched animation off).
  bool NoPaint = false;

  // --- the overrides of the view base -----------------------------------------------------------
  bool IsOpaque() const override;
  void ApplyObject() override;
  void Refresh() override;
  void SetAvailableWidth(int width) override;
  // A free-placed picture whose place is in percent follows the page's size.
  void PageResized(int width, int height) override;
  void StoreToObject() override;
  void SetReadOnly(bool b) override;
  void SetAnimated(bool b) override;
  void SetSelected(bool b) override;
  void BeforeResize() override;
  void AfterResize() override;
  void ReadModeClick() override { FollowImageLink(); }
  void DblClick() override;
  bool CanPaste(const QString& format) override;
  void PasteFromClipboard() override;
  void CopyToClipboard() override;
  bool IsPictureView() const override { return true; }
  int SelectedZoneId() const override;
  QObject* FindZone(int id) override { return FindZoneById(id); }

  // --- operations ---------------------------------------------------------------------------
  // The link target, with the cursor and the hint that go with it.
  TAEHoggetto* GetImageLink();
  void FollowImageLink();
  // Free-placed pictures only; an inline picture says so.
  void SetImageLink(TAEHoggetto* target);
  void ScaleToPercent(int percent);
  void AddZone();
  void DeleteZoneAt(int index);
  void DeleteSelectedZone();
  TMyyZona* FindZoneById(int id) const;
  int SelectedZoneIndex() const;
  void StopAnimation();
  // The link target last resolved.
  TAEHoggetto* LinkTarget() const { return linkTarget_; }
  // The picture the view shows now (the mouse-over picture while hovering).
  TAEHpicture* ShownPicture() const;
  // The page's client size; 0 x 0 without a page.
  QSize PageClientSize() const;
  // A new zone: its menu, parent and frame; not yet in Zones.
  TMyyZona* MakeZone();
  // A new zone goes last in Zones (topmost, as it is shown), is shown with its
  // frame, and becomes the active control.
  void InsertNewZone(TMyyZona* zone);

 protected:
  void FreeMoveEnded() override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void clearZones();
  void pruneZones();
  // After a zone was deleted: the picture is the active control again (the
  // window's undo and the page's changed mark follow it), the frame set is
  // changed and has the focus back.
  void takeOverFromDeletedZone();
  QPoint freePlace() const;
  // The instance's record, read without marking it changed.
  const ObjectRecord& record() const;
  int shownWidth() const;
  int shownHeight() const;
  bool applicationActive() const;
  // The zones follow a shown size set elsewhere (the properties dialog, the
  // 50% and 100% commands): scaled from the size they were laid out for.
  void fitZonesToShownSize();
  // In place of a picture too large to be shown: a framed box with the
  // picture's message.
  void paintTooLarge(QPainter& painter, const TAEHpicture& picture);

  std::unique_ptr<GifPlayback> painter_;
  const TAEHpicture* paintedPicture_ = nullptr;
  std::weak_ptr<const void> paintedLife_;
  TAEHoggetto* linkTarget_ = nullptr;
  // A free-placed picture's link reference once read or set; none: -1.
  std::optional<ObjectRef> freeLinkRef_;
  // The shown size the zones' bounds belong to; invalid before any zone is
  // laid out.
  QSize zonesShown_;
};

// The picture view that holds a zone (its parent).
TMyyImage* PictureOfZone(const QObject* zone);
