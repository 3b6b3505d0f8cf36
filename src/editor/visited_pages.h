#pragma once
// The history of a viewer that replays its pages by address (the main
// window's and each separate viewer window's): one "oxel://" address per
// visited page, and the entry selected. A new address goes right after the
// selected entry and becomes the selected one; the entries after it stay
// (the forward entries of a browser are kept further down the list).

#include <QString>
#include <QStringList>

class TAEHset;

// Whether the address names a page of the document (by its file) that has
// since been deleted. The viewers show no deleted page, so such an entry
// leads nowhere.
bool NamesDeletedPage(const QString& address, const TAEHset& document);
// The entry next to `from` in the direction (-1 back, +1 forward) that
// names neither a deleted page of the document nor the page of `from`; -1
// when there is none.
int NextLiveEntry(const QStringList& entries, int from, int direction, const TAEHset& document);

class VisitedPages {
 public:
  // The address of a page as the history keeps it.
  static QString AddressOf(const QString& documentFile, int page);

  // Inserts the address after the selected entry and selects it; false
  // (nothing changes) when it is the selected entry already.
  bool Visit(const QString& address);
  // Selects an entry; false for an index outside the list.
  bool Select(int index);
  void Clear();
  // The document was saved under another name (an unnamed one under its
  // first): its entries take the new name, and entries that then repeat the
  // one before them go, the selection staying on its page. False when no
  // entry named the document.
  bool RenameDocument(const QString& formerFile, const QString& newFile);
  // The hypertext open is replaced: the entries of a hypertext never saved
  // (no file in their address) go, as nothing can show their pages again and
  // their addresses would name pages of the hypertext open next. The
  // selection moves to the entry before a selected one that goes. False when
  // there was none.
  bool ForgetUnnamedDocument();

  const QStringList& Entries() const { return entries_; }
  int Selected() const { return selected_; }
  QString SelectedAddress() const { return selected_ < 0 ? QString() : entries_.value(selected_); }
  bool CanGoBack() const { return selected_ > 0; }
  bool CanGoForward() const { return selected_ >= 0 && selected_ < entries_.size() - 1; }
  // The entry that back (-1) or forward (+1) goes to: past the entries of
  // pages deleted from the document and those of the page shown; -1 when
  // none is left that way.
  int NextLive(int direction, const TAEHset& document) const {
    return NextLiveEntry(entries_, selected_, direction, document);
  }

 private:
  // Entries that repeat the one before them go; the selection stays on its page.
  void dropRepeats();

  QStringList entries_;
  int selected_ = -1;
};
