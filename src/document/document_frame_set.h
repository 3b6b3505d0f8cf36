#pragma once
// The frame sets that show a document, as the document sees them.

class QObject;
class QString;
class TAEHset;

// What the document asks of a frame set that shows it. A frame set registered
// with a document (TAEHset::RegisterFrameSet) leaves its registry when it
// goes, as an object view leaves its object; a document that goes first lets
// go of the frame sets it lists.
class DocumentFrameSet {
 public:
  DocumentFrameSet() = default;
  virtual ~DocumentFrameSet();
  DocumentFrameSet(const DocumentFrameSet&) = delete;
  DocumentFrameSet& operator=(const DocumentFrameSet&) = delete;

  // The document whose registry lists the frame set; nullptr when none does.
  TAEHset* RegisteredWith() const { return registeredWith_; }

  virtual void ClosePage() = 0;
  virtual QObject* FindFrame(const QString& name) = 0;
  virtual int MainPageNumber() const = 0;
  virtual void SetMainPageNumber(int page) = 0;
  // Rebuilds the pages shown (a paragraph style or picture changed under them).
  virtual void ReformatPages() {}

 private:
  friend class TAEHset;
  TAEHset* registeredWith_ = nullptr;
};
