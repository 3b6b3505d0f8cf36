/*
 * Copies one stream to another, expanding it when its first bytes carry the compression signature
 * and passing it through unchanged otherwise. LzExpand takes the 14-byte header off the input and
 * picks the path: a plain copy has to write those bytes back out first, while the expander goes
 * straight on to the data behind them. The expander reads and writes through small buffering
 * classes that remember a failure until the end, where it becomes the error of the result.
 * LzExpandFile does the same between two named files and commits the target only when the whole
 * expansion succeeded.
 */
#include "installer/lz_expand.h"

#include "foundation/little_endian.h"
#include "platform/save_file.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::array<unsigned char, 8> Magic = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr int HeaderSize = 14;
constexpr int RingSize = 4096;
// Slot 4080 takes the first byte of output. References in the data are absolute ring positions, so
// another start would make them all point at the wrong bytes.
constexpr int RingStart = RingSize - 16;
constexpr qint64 PieceSize = 64 * 1024;

// Reads the input in pieces and hands it out a byte at a time.
class ByteSource {
 public:
  explicit ByteSource(QIODevice& in) : in_(in), buffer_(PieceSize) {}
  // -1 at the end of the data; failed() tells a read error from the end.
  int next() {
    if (pos_ == end_) {
      const qint64 got = in_.read(buffer_.data(), PieceSize);
      if (got < 0)
        failed_ = true;
      // Both positions stay equal here, so a further call asks the device again instead of handing
      // out old bytes.
      if (got <= 0)
        return -1;
      pos_ = 0;
      end_ = got;
    }
    // Through unsigned char, a byte of 0xFF comes out as 255 and not as the -1 that means the end.
    return static_cast<unsigned char>(buffer_[static_cast<std::size_t>(pos_++)]);
  }
  bool failed() const { return failed_; }

 private:
  QIODevice& in_;
  std::vector<char> buffer_;
  qint64 pos_ = 0;
  qint64 end_ = 0;
  bool failed_ = false;
};

// Collects the output in pieces and never lets more than `limit` bytes out.
class ByteSink {
 public:
  ByteSink(QIODevice& out, std::int64_t limit) : out_(out), limit_(limit) { buffer_.reserve(PieceSize); }
  // False once the limit is reached or a write failed.
  bool put(char byte) {
    // Bytes still in the buffer count too, so the limit holds before they are flushed.
    if (written_ + static_cast<std::int64_t>(buffer_.size()) >= limit_)
      return false;
    buffer_.push_back(byte);
    if (static_cast<qint64>(buffer_.size()) == PieceSize)
      return flush();
    return true;
  }
  // A failure sticks: once a write has failed, every later flush returns false, even one with
  // nothing to write.
  bool flush() {
    if (buffer_.empty())
      return !failed_;
    const auto size = static_cast<qint64>(buffer_.size());
    if (out_.write(buffer_.data(), size) != size)
      failed_ = true;
    written_ += size;
    buffer_.clear();
    return !failed_;
  }
  bool full() const { return written_ + static_cast<std::int64_t>(buffer_.size()) >= limit_; }
  bool failed() const { return failed_; }
  std::int64_t written() const { return written_ + static_cast<std::int64_t>(buffer_.size()); }

 private:
  QIODevice& out_;
  std::int64_t limit_;
  std::vector<char> buffer_;
  std::int64_t written_ = 0;
  bool failed_ = false;
};

LzExpansion copyPlain(QIODevice& in, QIODevice& out, const QByteArray& head) {
  LzExpansion result;
  if (out.write(head) != head.size()) {
    result.error = QStringLiteral("write failed");
    return result;
  }
  result.written = head.size();
  std::vector<char> buffer(PieceSize);
  for (;;) {
    const qint64 got = in.read(buffer.data(), PieceSize);
    if (got < 0) {
      result.error = QStringLiteral("read failed");
      return result;
    }
    if (got == 0)
      break;
    if (out.write(buffer.data(), got) != got) {
      result.error = QStringLiteral("write failed");
      return result;
    }
    result.written += got;
  }
  result.ok = true;
  return result;
}

LzExpansion expandLzss(QIODevice& in, QIODevice& out, std::int64_t size) {
  LzExpansion result;
  result.compressed = true;
  ByteSource source(in);
  ByteSink sink(out, size);
  std::array<char, RingSize> ring;
  // A reference may point at a slot not yet written, which then yields spaces.
  ring.fill(' ');
  int ringPos = RingStart;
  auto putOut = [&](char byte) {
    ring[static_cast<std::size_t>(ringPos)] = byte;
    // The mask wraps 4095 to 0, which works because the ring's size is a power of two.
    ringPos = (ringPos + 1) & (RingSize - 1);
    return sink.put(byte);
  };
  // Every pass of the loop takes at least one byte of input, so the loop ends
  // with the data whatever the data says.
  while (!sink.full()) {
    const int flags = source.next();
    if (flags < 0)
      break;
    bool ended = false;
    for (int bit = 0; bit < 8 && !ended && !sink.full(); ++bit) {
      // Flag bits are used from the lowest up: a set bit stands for one literal byte, a clear one
      // for a two-byte reference into the ring.
      if (flags & (1 << bit)) {
        const int literal = source.next();
        if (literal < 0) {
          ended = true;
          break;
        }
        putOut(static_cast<char>(literal));
        continue;
      }
      const int b0 = source.next();
      const int b1 = b0 < 0 ? -1 : source.next();
      if (b1 < 0) {
        ended = true;
        break;
      }
      // The high half of b1 gives the top four bits of the position, the low half the length less
      // 3. So 0xF0, 0xF2 means position 0xFF0 (4080) and 5 bytes; lengths run from 3 to 18.
      int from = b0 | ((b1 & 0xF0) << 4);
      const int length = (b1 & 0x0F) + 3;
      // Copied byte by byte because a reference may run into its own output: after a single 'A' in
      // slot 4080, the reference above reads each 'A' it has just put and adds five more.
      for (int n = 0; n < length && !sink.full(); ++n) {
        putOut(ring[static_cast<std::size_t>(from)]);
        from = (from + 1) & (RingSize - 1);
      }
    }
    if (ended)
      break;
  }
  // The last piece is still buffered. A read error is looked at first, since it also leaves the
  // output short and would otherwise pass for data that ends early.
  const bool flushed = sink.flush();
  result.written = sink.written();
  if (source.failed())
    result.error = QStringLiteral("read failed");
  else if (!flushed || sink.failed())
    result.error = QStringLiteral("write failed");
  else if (result.written < size)
    result.error = QStringLiteral("compressed data ends early");
  else
    result.ok = true;
  return result;
}

} // namespace

bool IsLzCompressed(const char* header, std::int64_t size) {
  // The signature and the byte after it need 9 bytes. The cast keeps the comparison signed, so a
  // negative size is refused too.
  if (size < static_cast<std::int64_t>(Magic.size()) + 1)
    return false;
  return std::memcmp(header, Magic.data(), Magic.size()) == 0 && header[Magic.size()] == 'A';
}

LzExpansion LzExpand(QIODevice& in, QIODevice& out) {
  const QByteArray head = in.read(HeaderSize);
  if (!IsLzCompressed(head.constData(), head.size()))
    return copyPlain(in, out, head);
  // Between 9 and 13 bytes: recognized as compressed, but without the whole size field.
  if (head.size() < HeaderSize) {
    LzExpansion result;
    result.compressed = true;
    result.error = QStringLiteral("compressed file too short");
    return result;
  }
  // Bytes 10 to 13 hold the expanded size, at which the output stops even if more input follows.
  const std::int64_t size = le::load32(head.constData() + 10);
  return expandLzss(in, out, size);
}

LzExpansion LzExpandFile(const QString& source, const QString& target, QFileDevice::Permissions permissions) {
  LzExpansion result;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    result.error = in.errorString();
    return result;
  }
  // Writes go to a temporary file, so a failed expansion leaves the target's earlier contents
  // alone.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    result.error = out.errorString();
    return result;
  }
  result = LzExpand(in, out);
  if (!result.ok) {
    out.cancelWriting();
    return result;
  }
  if (!platform::commitWhole(out)) {
    result.ok = false;
    result.error = out.errorString();
    return result;
  }
  // What the image's bits say does not count: a world-writable file of an
  // image is no world-writable file here.
  if (!QFile::setPermissions(target, permissions)) {
    result.ok = false;
    result.error = QStringLiteral("permissions");
  }
  return result;
}
