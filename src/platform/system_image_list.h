#pragma once
// The program-wide list of file-type icons, taken from the desktop's icon theme.
// Each icon name gets a fixed index the first time it is asked for, so indices
// can be cached by file extension and shared by every view.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace platform {

class SystemImageList {
 public:
  // Indices every list starts with.
  static constexpr int UnknownIndex = 0;
  static constexpr int DocumentIndex = 1;
  static constexpr int ProgramIndex = 2;
  static constexpr int FolderIndex = 3;

  static SystemImageList& instance();

  // The icon index of a file type, found from the name alone (nothing is read
  // or created on disk).
  int indexForFileName(const QString& fileName);
  int indexForIconName(const QString& iconName);

  int count() const;
  QString iconName(int index) const;   // empty for an index out of range
  QIcon icon(int index) const;         // the null icon for an index out of range

 private:
  SystemImageList();
  QStringList names_;
};

} // namespace platform
