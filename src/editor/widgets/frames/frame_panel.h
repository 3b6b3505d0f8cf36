#pragma once
// Frames ("cornici"): a page shown split into a tree of frames whose leaves
// each show one page in a page view.
//
// TAEHFramePanel is the base of every node: the looks of the bars, the modes
// that run down the tree, and two creation bars (a striped bar at the top and
// one at the left, each resizing a hidden panel) that split the frame when
// one is dragged far enough. TAEHFrame is one frame: either a leaf holding a
// page view, or a row or column of child frames with a bar after each child
// but the last; dragging a bar resizes the frame before it, and collapsing a
// frame with its bar deletes it. The frame set (frame_set.h) is the root
// node, holding exactly one frame, the root frame.
//
// Layout: every node lays its children out by alignment (align_layout.h). A
// frame's creation bars sit at its top and left edge, its Inner panel fills
// the rest; inside Inner, child frames and their bars are top- or
// left-aligned in order and the last child fills what is left (client).
// Sizes follow the frame records: percent, pixels or "*" of the room
// (frame_arrangement.h), arranged again on every resize of Inner.

#include "document/frame_map.h"
#include "document/frame_record.h"
#include "editor/page_frame.h"
#include "foundation/ruler_model.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/splitters.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

class QIODevice;
class QMenu;
class TAEHCustomFrameSet;
class TAEHFrame;
class TAEHoggetto;
class TAEHpage;
class TAEHtesto;

// The bevel of the frame bars is the one panels and rulers share
// (TPanelBevel of the foundation), so that the ruler and the frame set can
// be used in one source file.

class TAEHFramePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TAEHFramePanel(QWidget* parent = nullptr);
  ~TAEHFramePanel() override;

  // The frame set's root frame; nullptr on a frame.
  QPointer<TAEHFrame> SingleFrame;
  // The child frames in order (first = top or left).
  QList<TAEHFrame*> SubFrames;
  TPanelBevel TigerBevel = TPanelBevel::bvRaised;
  int LineStep = 10;
  int BarWidth = 10;
  // The creation bars and the hidden panels they resize.
  QWidget* TopPanel;
  QWidget* LeftPanel;
  TTigerSplit* TopBar;
  TTigerSplit* LeftBar;
  bool Animated = true;
  bool ShowFramesOnly = false;
  bool FrameMargins = false;
  bool ReadOnly = false;
  // The creation bars offered: 0 the top bar, 1 the left bar, 2 both, 3 none.
  // They show only while the node is editable.
  int BarMode = 3;

  // The settings that run down the tree: each does nothing when the value is
  // unchanged, stores it, applies it to the node, then to the single frame or
  // to every child frame.
  virtual void SetBarWidth(int Value);
  virtual void SetReadOnly(bool Value);
  virtual void SetAnimated(bool Value);
  virtual void SetShowFramesOnly(bool Value);
  virtual void SetFrameMargins(bool Value);
  // Values of 0 or less are ignored.
  void SetLineStep(int Value);
  void SetTigerBevel(TPanelBevel Value);
  virtual void SetBarMode(int Mode);

  // The end of a drag of a creation bar, and the start of any bar drag.
  virtual void TopBarMoved(QObject* Sender) { (void)Sender; }
  virtual void LeftBarMoved(QObject* Sender) { (void)Sender; }
  virtual void BarDragStart(QObject* Sender) { (void)Sender; }

  bool HasSubFrames() const { return !SubFrames.isEmpty(); }
  // The single frame, or the child frames.
  QList<TAEHFrame*> ChildFrames() const;

  // Walks over the page views of the node (a leaf's own) and of the frames
  // below it.
  void PageViews(QList<TAEHpage*>& List) const;
  void ReformatPages();
  void RepaintPages();
  void StorePages();
  void DropPages();
  void ClearPages();

  // The panel's caption (a frame shows its name in frames-only mode).
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 protected:
  // The creation bars shown as BarMode and ReadOnly ask.
  void ShowCreationBars();
  // A leaf's page view; nullptr for other nodes.
  virtual TAEHpage* OwnPage() const { return nullptr; }
  // Told by the mode setters before the children are: a frame passes the
  // mode to its page view.
  virtual void NodeReadOnlyChanged() {}
  virtual void NodeAnimatedChanged() {}
  virtual void NodeShowFramesOnlyChanged() {}
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

class TAEHFrame : public TAEHFramePanel, public PageFrame {
  Q_OBJECT
 public:
  explicit TAEHFrame(QWidget* parent = nullptr);
  ~TAEHFrame() override;

  // The frame set's table menu that the frame's pages use.
  QPointer<QMenu> TablePopup;
  // The frame's own menu (the frame set pops it up; it does not pop itself).
  QPointer<QMenu> PopupMenu;
  // The bar after this frame inside its parent (owned by this frame; nullptr
  // for the last frame), and the bar before it.
  QPointer<TAEHSplit> NextBar;
  QPointer<TAEHSplit> PrevBar;
  QPointer<TAEHCustomFrameSet> FrameSet;
  // The page view of a leaf; nullptr while the frame has child frames.
  QPointer<TAEHpage> Page;
  // True while the frame splits or deletes (and while it is made).
  bool Building = true;
  // 3 with scroll bars, 0 without; handed to the page view.
  std::uint8_t ScrollMode = 3;
  // The width of the bars between the child frames.
  int BarWidthInUse = 3;
  // Whether the caret blinked when a bar drag began.
  bool BlinkWasOn = false;
  TFrameRecord Record;
  // Fills the frame inside its creation bars: the parent of the page view and
  // of the child frames and their bars; its caption is the frame's name.
  TNoBgPaintPanel* Inner;
  // Set by a floating frame's root frame: SetFrameMargins leaves Inner alone.
  int Tag = 0;

  // The frame's own identity: its record takes it as Id when written.
  std::int32_t Identity() const { return identity_; }
  // The parent frame; nullptr for the root frame.
  TAEHFrame* ParentFrame() const;
  bool IsRoot() const { return ParentFrame() == nullptr; }
  // The name as text (the record holds it in the document's code page).
  QString NameText() const;
  void SetNameText(const QString& name);

  void ApplyFrameRecord(bool Arrange);
  // Shows the page object in the leaf (a new empty page for nullptr).
  void ShowPage(TAEHoggetto* PageObject);
  // Shows a page the document does not hold; the page view takes it over.
  void ShowPage(std::unique_ptr<TAEHtesto> PageObject);
  // Pass 1: a page view showing the page's background; pass 2: the page loaded.
  void PrepareView(int Pass, TAEHoggetto* PageObject);
  // The page instance shown; nullptr without page view.
  TAEHtesto* PageObject() const;
  QSize ClientSizeForPage() const;

  // Orientation 0 stacks a new frame on top, 1 puts one at the left; Size in
  // pixels.
  void SplitFrame(int Orientation, int Size);
  void DeleteSubFrame(TAEHFrame* Frame);
  void Arrange();
  void RearrangeTree();
  void UpdateSizePercent();
  // Every child's size from the screen (UpdateSizePercent), the children's
  // percents then adding up to 100 where they fill the frame
  // (SiblingPercentsFromScreen).
  void UpdateChildPercents();
  void SetSizeValue(int Value);
  void FrameResize();
  void SubFrameBarMoved(QObject* Bar);

  // Reads the frame's record and, recursively, its subtree.
  void ReadRecords(const FrameNode& Node);
  // The records of the subtree, each refreshed as its frame stands: 0 with
  // the reference of the page shown (-1 for a new page or none), 1 the same
  // keeping new pages' references, others leave the references alone.
  FrameNode RecordsTree(int Mode);
  // Writes the records of the subtree; false when writing failed.
  bool WriteRecords(QIODevice& Stream, int Mode);

  // Recursive over the leaves.
  void ShowAllPages();
  void PreparePages(int Pass);
  void ResetPages(bool DropRefs);
  void ReplacePage(std::int32_t Old, std::int32_t New);

  // Copies the modes and looks of a frame or a frame set.
  void CopySettingsFrom(TAEHFramePanel* Source);

  void SetReadOnly(bool Value) override;
  void SetFrameMargins(bool Value) override;
  void TopBarMoved(QObject* Sender) override;
  void LeftBarMoved(QObject* Sender) override;
  void BarDragStart(QObject* Sender) override;

  // PageFrame
  QString FrameName() const override { return NameText(); }
  bool IsRootFrame() const override { return IsRoot(); }
  FrameSetServices* FrameSetOfFrame() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void NodeReadOnlyChanged() override;
  void NodeAnimatedChanged() override;
  void NodeShowFramesOnlyChanged() override;
  TAEHpage* OwnPage() const override;

 private:
  void AttachSubFrame(TAEHFrame* Child, int Left, int Top, int Size);
  // A new frame whose default name another frame of its tree bears already
  // takes further identities until its name is free.
  void TakeUnusedDefaultName();
  TAEHSplit* NewSubFrameBar(TAEHFrame* Child);
  void CreationBarMoved(int Orientation, QWidget* Panel, TTigerSplit* Bar);
  void ResumeBlink();
  // Stores and frees a deleted child frame.
  void StoreDeletedFrame(TAEHFrame* Frame);
  // Hands the page view over to another frame.
  void MovePageTo(TAEHFrame* Target);
  // Stores (or drops) and frees the page view.
  void ReleasePage();
  // The extent along the children's orientation.
  int ExtentAlong(const QWidget* widget) const;
  void RelayoutInner();
  void SetResizeHandling(bool on, bool recursive);

  std::int32_t identity_;
  bool resizeHandling_ = true;
};
