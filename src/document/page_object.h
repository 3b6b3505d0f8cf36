#pragma once
// The page object (kind 0). The document keeps every page as a TAEHtesto; a page
// that is shown, printed or exported makes a page instance, a second TAEHtesto
// with a private copy of the text and of the objects embedded in it.

#include "document/document_object.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TAEHtesto : public TAEHoggetto {
 public:
  // How deep tables may nest in a page and still be shown: an instance
  // binds no table nested deeper (the text box would refuse it), and says so.
  static constexpr int MaxShownTableNesting = 8;

  TAEHtesto();
  ~TAEHtesto() override;

  // Where the marker of each entry of EmbeddedCopies() stands: the instance
  // whose text holds it (the shown page's or its header's or footer's) and the
  // position of its "$".
  struct MarkerPosition {
    TAEHtesto* Text = nullptr;
    qsizetype Position = -1;
  };

  // What a page instance holds of its own. A page of the document holds none
  // of it: reading gives nothing (an empty list, nullptr), and only what adds
  // to the instance makes its state.
  //
  // Ownership: the instance owns every object it made or was given for its
  // page (its local objects and its embedded copies) until the commit files
  // them in the document; the views and paragraphs that show them, and the
  // lists of copies below, only refer to them. It owns its header and footer
  // instances too.
  TAEHtesto* HeaderPage() const { return instanceState_ ? instanceState_->headerPage.get() : nullptr; }
  TAEHtesto* FooterPage() const { return instanceState_ ? instanceState_->footerPage.get() : nullptr; }
  void SetHeaderPage(std::unique_ptr<TAEHtesto> page);
  void SetFooterPage(std::unique_ptr<TAEHtesto> page);
  // Embedded copies that got a printable (borrowed from the instance's copies).
  const std::vector<TAEHoggetto*>& PrintObjects() const;
  // Page-local objects: the position is the local index. A committed entry is
  // empty (the document has its object).
  const std::vector<std::unique_ptr<TAEHoggetto>>& LocalObjects() const;
  // Copies of embedded objects waiting for their view or printable (borrowed
  // from the instance's copies), each with the position of its marker.
  const std::vector<TAEHoggetto*>& EmbeddedCopies() const;
  const std::vector<MarkerPosition>& MarkerPositions() const;

  // Resolution inside a page instance: document objects of kinds 0..7 and the
  // page-local objects (kind byte 0x6F); nothing else.
  TAEHoggetto* ObjectByRef(ObjectRef ref) const;

  // Hands a page-local link (an internet link, special link or marker object
  // made for this page) to the instance, which appends it to LocalObjects();
  // returns its local reference. Anything else cannot be page-local: it is
  // freed, and the result is none.
  ObjectRef AddLocalObject(std::unique_ptr<TAEHoggetto> object);
  // Gives up the local object at that place of LocalObjects(), leaving its
  // entry empty; nullptr when there is none.
  std::unique_ptr<TAEHoggetto> TakeLocalObject(std::size_t place);
  // Frees the local objects still held, and their list.
  void ClearLocalObjects();
  // Hands a copy of an embedded object to the instance, which keeps it until
  // the commit files it in the document; returns it.
  TAEHoggetto* AdoptCopy(std::unique_ptr<TAEHoggetto> copy);
  // Adopts the copy of an embedded object whose marker stands in Text at
  // Position (its "$"), to wait for its view or printable; returns its place
  // in EmbeddedCopies().
  std::size_t AddEmbeddedCopy(std::unique_ptr<TAEHoggetto> copy, TAEHtesto& Text, qsizetype Position);
  // The copies waiting got their views or printables and their markers were
  // rewritten: both lists are done with.
  void ClearWaitingCopies();
  // Gives up a copy the instance holds (to file it in the document); nullptr
  // when the object is no copy of this instance.
  std::unique_ptr<TAEHoggetto> TakeCopy(const TAEHoggetto* copy);
  // The views of the copies the instance still holds go, with the page view
  // that showed them. After a commit these are copies no text shows (a table
  // nested too deeply to be read): a view of theirs would outlive its page.
  void FreeCopyViews();

  // The key a page may carry at the head of its attribute block; read once.
  std::string GetPageKey() const;
  // Attaches keyword objects of the given names to the page's 20 keyword
  // slots; new keywords are added to *NewNames (when given) with the value 1.
  void AddKeywords(const std::vector<std::string>& Names, std::vector<std::pair<std::string, int>>* NewNames,
                   bool Compact);
  // The neighbours of the page in its browse sequence; its own index when none.
  int PrevPageIndex() const;
  int NextPageIndex() const;
  void FreeHeaderFooter();

  // --- page instance (page_instance.cpp) --------------------------------------
  void Clear() override;
  // The text box on a page view (nullptr unless the owner is one); the box
  // becomes the instance's view.
  DocumentObjectView* CreateVisual(QObject* Owner) override;
  // The printable box for a print component; it becomes the instance's printable.
  DocumentObjectPrintable* CreatePrintual(QObject* Owner) override;
  TAEHoggetto* PrintObject(int Index) const;
  // Rewrites the marker of entry Index of MarkerPositions() to KindByte/RefIndex.
  void SetMarkerRef(int Index, int RefIndex, int KindByte);
  DocumentPageBox* Box() const { return dynamic_cast<DocumentPageBox*>(View()); }
  DocumentPagePrintable* PrintBox() const { return dynamic_cast<DocumentPagePrintable*>(Printable()); }
  // An instance of a page its password keeps closed: it shows the password
  // text, its box is read-only and it is never committed.
  bool IsReadOnlyInstance() const { return readOnlyInstance_; }
  void SetReadOnlyInstance(bool readOnly) { readOnlyInstance_ = readOnly; }

  // The picture of a picture object, as this page shows it (object_pictures.cpp).
  // Each picture the page shows counts once, by its decoded size: together
  // they stay within the document's MaxPageImageBytes. A picture that would
  // pass it shows as a placeholder saying so, and is not decoded for this
  // page when its file's header already tells.
  TAEHpicture* PagePicture(TAEHoggetto& picture);

 private:
  friend class TAEHoggetto;
  // What only an instance uses, made when first needed: a page of the
  // document (a load makes one for every page slot) holds none.
  struct InstanceState {
    // Declared in the order in which the fields of the page instance were:
    // they go in the reverse order, the copies before the local objects and
    // the header and footer instances last.
    std::unique_ptr<TAEHtesto> headerPage;
    std::unique_ptr<TAEHtesto> footerPage;
    std::vector<TAEHoggetto*> printObjects;
    std::vector<std::unique_ptr<TAEHoggetto>> localObjects;
    std::vector<TAEHoggetto*> embeddedCopies;
    std::vector<MarkerPosition> markerPositions;
    // The copies of embedded objects the instance holds, each with its place.
    std::vector<std::unique_ptr<TAEHoggetto>> copies;
    std::unordered_map<const TAEHoggetto*, std::size_t> copyPlace;
    // The pictures shown so far, by reference: none for one counted, the
    // placeholder for one refused.
    std::unordered_map<ObjectRef, std::unique_ptr<TAEHpicture>> shownPictures;
    std::int64_t shownPictureBytes = 0;
  };
  std::unique_ptr<InstanceState> instanceState_;
  InstanceState& instanceState();
  bool readOnlyInstance_ = false;
  // The page key once read; none for a page without a key. A look-up by key
  // reads the key of every page, and most pages have none: they hold a null
  // pointer, not an empty string.
  mutable bool pageKeyRead_ = false;
  mutable std::unique_ptr<const std::string> pageKey_;
};

