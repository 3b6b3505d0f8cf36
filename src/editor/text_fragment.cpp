/*
 * Turns a text fragment into bytes on a device and parses it back. Writer and reader each send the
 * three object sections through one shared routine and must keep the same field order, since
 * nothing in the stream marks where a field begins. The reader fills a local fragment and hands it
 * to the caller only after the last check has passed. The byte array forms wrap the stream forms
 * in a buffer, and the last two functions supply message texts.
 */
#include "editor/text_fragment.h"

#include "document/page_object.h"
#include "foundation/little_endian.h"
#include "foundation/support_address.h"

#include <QBuffer>
#include <QIODevice>
#include <cstring>

namespace {

// The smallest object copy: index, kind byte, record, path length, content
// size, reserved word, attribute size.
constexpr std::int64_t MinObjectBytes = 4 + 1 + RecordMemorySize + 4 + 4 + 4 + 4;

enum class Section { Targets, Supports, Objects };

// Both directions ask this, because a key written but not read would shift every later field by
// four bytes.
constexpr bool hasKey(Section section) { return section != Section::Supports; }

void writeSection(QIODevice& stream, const std::vector<FragmentEntry>& entries, Section section) {
  std::int32_t count = 0;
  // The count goes out before the entries, so it must use the same test as the skip in the loop
  // below.
  for (const FragmentEntry& entry : entries) count += entry.Object ? 1 : 0;
  WriteLE32(stream, count);
  for (const FragmentEntry& entry : entries) {
    if (!entry.Object) continue;
    WriteLE32(stream, entry.Kind);
    if (hasKey(section)) WriteLE32(stream, entry.Key);
    entry.Object->SaveToStream(stream);
  }
}

// On false, entries may still hold those read so far; the caller discards them with its local
// fragment.
bool readSection(QIODevice& stream, std::vector<FragmentEntry>& entries, Section section) {
  DeviceReader in(stream);
  std::int32_t count = 0;
  if (!in.i32(count) || count < 0) return false;
  const std::int64_t entryBytes = (hasKey(section) ? 8 : 4) + MinObjectBytes;
  // If 1000 bytes remain and an entry needs at least 300, a count of 4 is refused here, before
  // reserve allocates for it.
  if (count > in.remaining() / entryBytes) return false;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t kind = 0;
    std::int32_t key = NoRef;
    if (!in.i32(kind) || (hasKey(section) && !in.i32(key))) return false;
    auto object = std::make_unique<TAEHoggetto>();
    if (!object->LoadFromStream(stream)) return false;
    // The kind stated beside an object decides what the receiver does with
    // it; an object of another kind would be filed where it does not belong.
    if (object->KindByte() != kind) return false;
    entries.emplace_back(kind, section == Section::Supports ? NoRef : key, std::move(object));
  }
  return true;
}

} // namespace

void WriteTextFragment(QIODevice& stream, const TextFragment& fragment) {
  WriteLE32(stream, fragment.Version);
  writeSection(stream, fragment.Targets, Section::Targets);
  writeSection(stream, fragment.Supports, Section::Supports);
  writeSection(stream, fragment.Objects, Section::Objects);
  WriteLE32(stream, fragment.ParagraphCount);
  // Without a 0 byte find gives npos, the largest value, and the minimum falls back to the full
  // size.
  const std::size_t end = std::min(fragment.Markup.find('\0'), fragment.Markup.size());
  stream.write(fragment.Markup.data(), static_cast<qint64>(end));
  stream.write("\0", 1);
}

QByteArray TextFragmentBytes(const TextFragment& fragment) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTextFragment(buffer, fragment);
  return bytes;
}

FragmentReadResult ReadTextFragment(QIODevice& stream, TextFragment& fragment) {
  // Cleared first, so that the early returns below also leave the caller an empty fragment.
  fragment = TextFragment();
  DeviceReader in(stream);
  std::int32_t version = 0;
  if (!in.i32(version)) return FragmentReadResult::Damaged;
  if (version != TextFragmentVersion && version != PictureFragmentVersion) return FragmentReadResult::OtherVersion;

  TextFragment read;
  read.Version = version;
  const auto damaged = [&fragment] {
    fragment = TextFragment();
    return FragmentReadResult::Damaged;
  };
  if (!readSection(stream, read.Targets, Section::Targets) ||
      !readSection(stream, read.Supports, Section::Supports) ||
      !readSection(stream, read.Objects, Section::Objects) || !in.i32(read.ParagraphCount))
    return damaged();
  if (read.ParagraphCount < 0) return damaged();

  // The markup runs to its 0 byte, which must be there; every paragraph
  // takes at least one byte of it.
  const std::int64_t start = stream.pos();
  // Peeking leaves the position alone, so bytes after the fragment stay unread.
  const QByteArray rest = stream.peek(in.remaining());
  const qsizetype end = rest.indexOf('\0');
  // Markup of 3 bytes ends at 3 and allows up to 4 paragraphs; 5 are refused.
  if (end < 0 || read.ParagraphCount > end + 1) return damaged();
  read.Markup.assign(rest.constData(), static_cast<std::size_t>(end));
  // A sequential device cannot seek, so the markup and its 0 byte are consumed by reading them.
  if (stream.isSequential()) {
    stream.read(end + 1);
  } else {
    stream.seek(start + end + 1);
  }
  fragment = std::move(read);
  return FragmentReadResult::Read;
}

FragmentReadResult ReadTextFragment(const QByteArray& bytes, TextFragment& fragment) {
  QBuffer buffer;
  // QBuffer takes new data only while closed, so this precedes open.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadTextFragment(buffer, fragment);
}

QString FragmentStreamErrorMessage() { return QStringLiteral("Errore leggendo dati da stream!"); }

QString FragmentInternalErrorMessage() {
  return QStringLiteral(
             "#12: Errore interno.\rPotrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per "
             "salvare il lavoro. Salvare ed uscire dal programma.\r") +
         ErrorReportRequest();
}
