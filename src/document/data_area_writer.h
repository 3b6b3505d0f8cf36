#pragma once
// The data area of a document being saved: the objects' blocks on their way
// to the file, gathered a megabyte at a time. A large document's many small
// blocks would otherwise each be copied into the file device's own buffer of
// a few kilobytes, which grows and is emptied for every few of them. An
// object's content and attributes in memory come in through writeHeld, which
// copies them without the device's own bookkeeping of each write; blocks that
// other code writes to a device (WriteBlocks) come in as writes to this one.
//
// The area is written in order from where the writer is placed (seek); a
// seek back discards what stands from there on, as a block that cannot be
// written whole is discarded. What the gathering holds goes to the file at
// each seek and at flushGathered, on the writer's thread while the next
// megabyte is gathered (PieceWriter); a failure to write it fails the next
// flush, seek or finish. Bytes copied to the file itself (a carried file's
// content, copied by the kernel) are followed with followFile, which also
// starts their writing to the disk every megabyte.

#include "document/buffered_writer.h"

#include <QIODevice>

class QFileDevice;

class DataAreaWriter : public QIODevice {
 public:
  explicit DataAreaWriter(QFileDevice& file);
  ~DataAreaWriter() override;

  bool isSequential() const override { return false; }
  bool seek(qint64 pos) override;
  qint64 pos() const override { return end_; }

  // The file itself was written to, up to pos, past what was gathered
  // (flushed before): the gathering goes on from there.
  void followFile(qint64 pos);
  // Bytes copied into the gathering as they are.
  bool writeHeld(const char* data, qint64 len);
  // What is gathered goes to the file on the writer's thread, while the other
  // piece is filled; the file device stands where the area ends.
  bool flushGathered();
  // Everything gathered is in the file.
  bool finish();

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override;

 private:
  bool gather(const char* data, qint64 len);
  // The file was written to directly, up to `to`: the area ends there.
  void wroteToFile(qint64 to);

  QFileDevice& file_;
  PieceWriter pieces_;
  qint64 used_ = 0;
  qint64 end_ = 0;  // where the area written so far ends in the file
  // Where the bytes the file was written with directly begin whose writing
  // to the disk has not been started yet; -1: none.
  qint64 copiedFrom_ = -1;
};
