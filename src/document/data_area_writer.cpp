/*
 * Gathers small writes into pieces that PieceWriter sends to the file, while a write of a whole
 * piece or more goes to the file directly. end_ counts the gathered bytes too, so these belong at
 * end_ - used_ in the file. They must therefore be flushed before the file is written directly,
 * which gather does itself and followFile expects of its caller.
 */
#include "document/data_area_writer.h"

#include <QFileDevice>
#include <cstring>

DataAreaWriter::DataAreaWriter(QFileDevice& file) : file_(file), pieces_(file.handle()) {
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DataAreaWriter::~DataAreaWriter() = default;

bool DataAreaWriter::seek(qint64 pos) {
  // Gathered bytes before pos must reach the file before it is cut there.
  if (!finish()) return false;
  if (pos < end_ && !file_.resize(pos)) return false;
  if (!file_.seek(pos) || !QIODevice::seek(pos)) return false;
  end_ = pos;
  copiedFrom_ = -1;
  return true;
}

void DataAreaWriter::followFile(qint64 pos) {
  wroteToFile(pos);
  QIODevice::seek(pos);
}

void DataAreaWriter::wroteToFile(qint64 to) {
  if (copiedFrom_ < 0) copiedFrom_ = end_;
  if (to - copiedFrom_ >= PieceWriter::PieceBytes) {
    startWriteBack(file_.handle(), copiedFrom_, to - copiedFrom_);
    copiedFrom_ = -1;
  }
  end_ = to;
}

bool DataAreaWriter::gather(const char* data, qint64 len) {
  // Flushing first also keeps a large block behind the smaller ones gathered before it.
  if (used_ + len > PieceWriter::PieceBytes && !flushGathered()) return false;
  if (len >= PieceWriter::PieceBytes) {
    if (file_.write(data, len) != len || !file_.flush()) return false;
    wroteToFile(end_ + len);
    return true;
  }
  std::memcpy(pieces_.filling() + used_, data, static_cast<std::size_t>(len));
  used_ += len;
  end_ += len;
  return true;
}

bool DataAreaWriter::writeHeld(const char* data, qint64 len) { return gather(data, len) && QIODevice::seek(end_); }

qint64 DataAreaWriter::writeData(const char* data, qint64 len) { return gather(data, len) ? len : -1; }

bool DataAreaWriter::flushGathered() {
  if (used_ == 0) return true;
  const qint64 size = used_;
  used_ = 0;
  if (!file_.flush() || !pieces_.send(end_ - size, size)) return false;
  return file_.seek(end_);
}

bool DataAreaWriter::finish() { return flushGathered() && pieces_.finish(); }
