/*
 * A failed flush cancels the write, so commit is never reached.
 */
#include "platform/save_file.h"

#include <QSaveFile>

namespace platform {

bool commitWhole(QSaveFile& file) {
  if (!file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

} // namespace platform
