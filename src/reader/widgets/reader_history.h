#pragma once
// The reader's visited pages: the history box of ToolbarHistory holds the
// "oxel://" address of every page shown, and back, forward and a choice in
// the box follow an entry through the link service's address handling
// without recording it. A page reached otherwise is inserted just after the
// current entry, so that going back and then following a link keeps the
// later entries. The window lends the box; the back and forward items show
// where the box stands through the window's status pass.

class QComboBox;
class TAEHset;
class TInsiemeCornici;
struct ReaderServices;

class ReaderHistory {
 public:
  ReaderHistory(TInsiemeCornici& editor, TAEHset& document, QComboBox& combo, ReaderServices& services);

  // The editor's page change: the page's address goes after the current
  // entry, unless an entry is being followed, the editor shows a temporary
  // frame set, the page is the empty document's or the current entry is that
  // page already.
  void PageShown();
  // One entry back or forward, past the entries of a page deleted from the
  // publication (a newer copy opened under the same name may have dropped
  // it): the editor shows no deleted page, so they would lead nowhere. The
  // entry chosen in the box.
  void Back();
  void Forward();
  void Choose(int index);
  // The entry back (-1) or forward (+1) goes to; -1 when there is none.
  int NextEntry(int direction) const;

  // Set while the page or the box changes by the program's own doing (a
  // link followed, an entry inserted or selected): a choice in the box then
  // is no reader's.
  bool PageChanging() const { return pageChanging_; }
  void SetPageChanging(bool changing) { pageChanging_ = changing; }

 private:
  void moveTo(int index);

  TInsiemeCornici& editor_;
  TAEHset& document_;
  QComboBox& combo_;
  ReaderServices& services_;
  // Off while an entry is followed: its page change adds no entry.
  bool recording_ = true;
  bool pageChanging_ = false;
};
