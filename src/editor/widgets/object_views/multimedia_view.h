#pragma once
// The multimedia view: the object view of a media item (multiMedia) and of a
// data block placed in text (dbloc).
//
// Sounds and videos play through a TMyMediaPlayer: a sound without auto
// start shows the player's button bar, a sound that starts by itself is a
// small note; a video shows its picture on a display panel with the button
// bar above it (unless it starts by itself) and the running time beside the
// bar. In read mode an item that starts by itself plays its count of times
// (record: plays at MediaPlays, -1 endless; plays left at MediaPlaysLeft);
// leaving read mode stops, rewinds and closes it. A frame set that follows
// links by itself (a preview) never plays media.
//
// Embedded files are a labelled box with the file's name; a Flash movie has
// no player here and shows its name under the Flash mark. Items of a
// prototype object show a small control of the prototype's kind (edit, memo,
// radio button, check box, list, drop-down list) or an icon; data blocks
// show the picture of their object (role 18) or take the size of their role.
//
// Starting goes through the posted ACM_MEDIASTEP: the first play waits until
// the view is placed on its page and in read mode (a step retries every
// 50 ms, at most 20 times), so that the picture has a window to play in.

#include "editor/widgets/object_views/object_view.h"

#include <QPointer>
#include <QString>

class QLabel;
class QPainter;
class TAEHpicture;
class TMyMediaPlayer;
class TPrivateMessage;

// The panel that shows a video's picture.
using TMedPanel = QWidget;

class TMyyMultimedia : public TMyyVisual {
  Q_OBJECT
 public:
  explicit TMyyMultimedia(QWidget* parent = nullptr);
  ~TMyyMultimedia() override;

  // --- data ----------------------------------------------------------------------------------
  int PlayModeCache = -1;
  bool FirstPlayPending = true;
  // Painted in edit mode: the note of a sound, the Flash mark; none when null.
  enum class IconKind { None, Note, Flash, Item };
  IconKind Icon = IconKind::None;
  TAEHoggetto* PictureObject = nullptr;
  TMyMediaPlayer* Player = nullptr;
  TMedPanel* DisplayPanel = nullptr;
  // The video widget of the media module (TMyMediaPlayer::NewVideoDisplay).
  QWidget* VideoDisplay = nullptr;
  QString MessageText;
  QLabel* TimeLabel = nullptr;
  QLabel* MessageLabel = nullptr;
  QRect DisplayRect;
  QWidget* ItemControl = nullptr;
  int ItemKind = 0;

  // The document's play mode ("mmode", 0 to 15), read once.
  int PlayMode();

  // --- the view's operations ------------------------------------------------------------------
  void ApplyObject() override;
  void Refresh() override;
  void SetReadOnly(bool b) override;
  void SetAvailableWidth(int width) override;
  void SetBounds(int left, int top, int width, int height) override;
  using TMyyVisual::SetBounds;
  void BeforeResize() override;
  void AfterResize() override;
  bool HiddenInMode(int mode) const override;
  std::string GetValue() override;
  void SetValue(const std::string& text) override;
  void DblClick() override;

  void SizeDisplay(int width, int height, bool apply);
  // Starts (play true) or stops the media.
  void StartStop(bool play);
  void MediaNotify();
  // The frame set's delayed video refresh: the picture repaints.
  void VideoNudge();
  void MediaStep(int step, int retries);

  // The message label is showing (edit mode, or an error).
  bool MessageShown() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void freePlayer();
  // The video's display goes; the message label on it stays with the view.
  void freeDisplayPanel();
  void makePlayer(bool video);
  void makeMessageLabel(QWidget* on);
  void placeMessageLabel();
  // The box of an embedded file: the base colour, a mid-grey outline.
  void paintFileBox(QPainter& p) const;
  void playerClicked(int button, bool& doDefault);
  void playerReleased();
  void startFailed(const QString& text);
  void showMessageState(bool failed);
  void makeItemControl();
  void forwardEvents(QWidget* widget);
  bool autoStart() const;
  int subtype() const;
  bool isDataBlock() const;
  bool inTableCell() const;
  int roomHeight() const;
  bool autoJumping();
  QString filePath(bool& exists) const;
  // The player takes the item's file as it is now; false (and the message
  // "File non trovato") when it is not there.
  bool takeFile();
  // The player's file as the author knows it: a file the hypertext carries
  // by its name (the copy it plays from lies in a temporary folder), any
  // other by its path.
  QString knownFileName() const;
  void postStep(int step, int retries);

  bool failed_ = false;
  bool playsFinished_ = false;
  bool mediaShown_ = false;
};
