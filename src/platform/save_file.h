#pragma once
// Finishing a file written through QSaveFile. What was written may still sit
// in the file's buffer; QSaveFile::commit writes it out when it closes the
// file but does not look at the outcome, so a write that fails there (a full
// disk) still puts the file, empty or cut short, in place of the old one and
// reports success. commitWhole writes the buffer out first, and commits only
// when every byte is in the file: a failure leaves the file that was there
// as it was.

class QSaveFile;

namespace platform {

bool commitWhole(QSaveFile& file);

} // namespace platform
