#pragma once
// The history of a viewer that replays its pages by address (the main
// window's and each separate viewer window's): one "oxel://" address per
// visited page, and the entry selected. A new address goes right after the
// selected entry and becomes the selected one; the entries after it stay
// (the forward entries of a browser are kept further down the list).

#include <QString>
#include <QStringList>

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

  const QStringList& Entries() const { return entries_; }
  int Selected() const { return selected_; }
  QString SelectedAddress() const { return selected_ < 0 ? QString() : entries_.value(selected_); }
  bool CanGoBack() const { return selected_ > 0; }
  bool CanGoForward() const { return selected_ >= 0 && selected_ < entries_.size() - 1; }

 private:
  QStringList entries_;
  int selected_ = -1;
};
