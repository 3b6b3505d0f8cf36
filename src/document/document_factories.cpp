// Factories of the document: objects made from outside material (a disk file, a
// picture file, an address, a picture or prototype of another document), reusing
// an equal object when the document already has one, so that a file or picture
// is carried once. Also the "oxel:" links into hypertexts and the "cddrive:"
// prefix of paths on a publication CD.
//
// Files taken in are copied into the document's private temporary folder; every
// name that reaches the disk there is a safe base name, and nothing outside that
// folder is ever deleted.

#include "document/author_bytes.h"
#include "document/document_container.h"
#include "document/link_addresses.h"
#include "document/picture.h"
#include "document/prototype_files.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/picture_saving.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Quality of the JPEG that a bitmap becomes when it cannot become a GIF.
constexpr int BitmapJpegQuality = 90;

const QString ExtractionFailed =
    QStringLiteral("Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: ");

std::int16_t toInt16(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// A new object of this document: kind, document, clear and, unless asked not
// to, the defaults of its kind.
std::unique_ptr<TAEHoggetto> newObject(TAEHset* document, TOggettiHel kind, bool defaults = true) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(document);
  object->Clear();
  if (defaults) object->InitDefaults();
  return object;
}

// A unique file of the document's temporary folder for that name; empty when
// the folder cannot be had (the name is never allowed to lead out of it).
QString tempTarget(TAEHset& document, const QString& name) {
  const QString folder = document.TempFolder();
  if (folder.isEmpty()) return {};
  const QString target = document.UniqueTempFileName(platform::safeBaseName(name));
  return platform::isInsideFolder(target, folder) ? target : QString();
}

} // namespace

// --- file objects ----------------------------------------------------------------

namespace {

// Gives a file object a copy of the file in the document's temporary folder
// (clear, defaults, unique name, copy, subtype 4); false, and the object
// untouched, when the file cannot be carried. A refilled object's earlier
// copy goes once the new one is in place.
bool carryFile(TAEHset& document, TAEHoggetto& object, const QString& filePath, bool refill) {
  // Checked before the object is touched, so that a missing file leaves it as it was.
  if (!QFileInfo(filePath).isFile()) {
    MsgError(QStringLiteral("File non trovato: ") + filePath);
    return false;
  }
  const QString previous = refill ? object.ExternalPath() : QString();
  // A cleared record is 0xFF throughout, and a run-without-asking flag of
  // 0xFF makes a click on the link do nothing: a new file follows its
  // extension's setting, a refilled one keeps what the author chose.
  const bool runAtOnce = refill && object.Record().u8(rec::file::RunAtOnce) == 1;
  object.Clear();
  object.InitDefaults();
  object.Record().setU8(rec::file::RunAtOnce, runAtOnce ? 1 : 0);

  const int codePage = document.CodePage();
  const std::string unique =
      document.UniqueObjectFileName(AuthorBytes(&document, QFileInfo(filePath).fileName(), codePage));
  const QString target = tempTarget(document, platform::toUnicode(unique, codePage));
  if (target.isEmpty() || !CopyFileTo(filePath, target)) {
    MsgError(ExtractionFailed + (target.isEmpty() ? document.TempFolder() : target));
    return false;
  }
  object.SetExternalPath(target);
  object.Record().setStr(rec::Name, rec::file::NameCapacity, unique);
  object.SetSubtype(4);
  // The copy it replaces goes only now, and only when it is one of our own
  // temporary files: a path that points at a file of the user's is left alone.
  if (!previous.isEmpty() && previous != target && platform::isInsideFolder(previous, document.TempFolder()))
    QFile::remove(previous);
  return true;
}

} // namespace

TAEHoggetto* TAEHset::AddFileObject(const QString& filePath, TAEHoggetto* object) {
  if (!object) return AddFileObject(filePath, std::make_unique<TAEHoggetto>());
  // Only a file object of ours is refilled in place; an object the document
  // does not hold is handed over through the other form.
  if (!object->Registered() || object->Document() != this || object->Kind() != TOggettiHel::genLink) return nullptr;
  return carryFile(*this, *object, filePath, true) ? object : nullptr;
}

TAEHoggetto* TAEHset::AddFileObject(const QString& filePath, std::unique_ptr<TAEHoggetto> object) {
  if (!object) return nullptr;
  object->SetKind(TOggettiHel::genLink);
  object->SetDocument(this);
  if (!carryFile(*this, *object, filePath, false)) return nullptr;
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// --- pictures --------------------------------------------------------------------

TAEHset::FactoryResult TAEHset::MakeImageObject(const QString& pictureFile, bool transparent, int height, int width) {
  FactoryResult result;
  std::unique_ptr<TAEHoggetto> picture = newObject(this, TOggettiHel::immagine, false);
  picture->EnsureDataStream();

  const int codePage = CodePage();
  const QFileInfo info(pictureFile);
  picture->SetFileName(AuthorBytes(this, info.fileName(), codePage));
  picture->SetName(platform::fromUnicode(info.completeBaseName(), codePage));
  picture->SetSubtype(info.suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0 ? 0 : 1);
  picture->Record().setI32(rec::picture::Transparent, transparent ? -1 : -2);

  QFile file(pictureFile);
  const bool readable = info.isFile() && info.size() <= std::numeric_limits<std::int32_t>::max() &&
                        file.open(QIODevice::ReadOnly);
  const QByteArray bytes = readable ? file.readAll() : QByteArray();
  if (!readable || bytes.size() != info.size()) {
    MsgError(QStringLiteral("File non trovato: ") + pictureFile);
    // An object without data: it must not pass for an equal of another empty picture.
    result.fresh = std::move(picture);
    return result;
  }
  picture->SetContent(bytes);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
  picture->Record().setI16(rec::picture::Width, toInt16(width));
  picture->Record().setI16(rec::picture::Height, toInt16(height));

  if (TAEHoggetto* equal = FindEqualObject(*picture)) {
    result.existing = equal;
    return result;
  }
  result.fresh = std::move(picture);
  return result;
}

TAEHoggetto* TAEHset::ImportImage(const QString& pictureFile) {
  if (!QFileInfo(pictureFile).isFile()) return nullptr;
  const QString ext = QFileInfo(pictureFile).suffix().toLower();
  QString tempFile;
  try {
    TPicture picture;
    QString source = pictureFile;
    if (ext == QLatin1String("bmp")) {
      const std::optional<TGraphic> bitmap = TGraphic::loadFromFile(pictureFile);
      if (!bitmap) return nullptr;
      // A GIF (colour reduction 7) when possible, else a JPEG, written under
      // the bitmap's name in the temporary folder.
      const QString stem = QFileInfo(pictureFile).completeBaseName();
      QString written;
      tempFile = tempTarget(*this, stem + QStringLiteral(".gif"));
      bool saved = !tempFile.isEmpty() &&
                   SaveGraphicAs(*bitmap, &picture, true, written, BitmapJpegQuality, tempFile, 0, false);
      if (!saved) {
        if (!tempFile.isEmpty()) QFile::remove(tempFile);
        tempFile = tempTarget(*this, stem + QStringLiteral(".jpg"));
        saved = !tempFile.isEmpty() &&
                SaveGraphicAs(*bitmap, &picture, false, written, BitmapJpegQuality, tempFile, 0, false);
      }
      if (!saved) {
        if (!tempFile.isEmpty()) QFile::remove(tempFile);
        return nullptr;
      }
      source = tempFile;
    } else if (ext == QLatin1String("gif") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpg") ||
               ext == QLatin1String("png") || ext == QLatin1String("wmf") || ext == QLatin1String("emf")) {
      if (!picture.loadFromFile(pictureFile)) return nullptr;
    } else {
      return nullptr;
    }

    const GifImage* gif = picture.isGif() ? picture.graphic()->gif() : nullptr;
    const bool transparent = gif && gif->firstFrameTransparent();
    FactoryResult made = MakeImageObject(source, transparent, picture.height(), picture.width());
    if (!tempFile.isEmpty()) QFile::remove(tempFile);
    if (made.existing) return made.existing;
    if (!made.fresh || !made.fresh->MemoryContent() || made.fresh->MemoryContent()->isEmpty()) return nullptr;
    // A converted bitmap is the bitmap's picture: it keeps the bitmap's name
    // also when the converted name was taken in the temporary folder (by the
    // chooser's preview of the same bitmap) and its file got a random one.
    if (!tempFile.isEmpty()) {
      const int codePage = CodePage();
      const QString stem = QFileInfo(pictureFile).completeBaseName();
      made.fresh->SetName(platform::fromUnicode(stem, codePage));
      made.fresh->SetFileName(AuthorBytes(this, stem + QLatin1Char('.') + QFileInfo(tempFile).suffix(), codePage));
    }
    tempFile.clear();
    return TAEHoggetto::RegisterInSet(std::move(made.fresh));
  } catch (...) {
    absorbFailure("the caller reports the picture as not imported");
    if (!tempFile.isEmpty()) QFile::remove(tempFile);
    return nullptr;
  }
}

// The picture goes through the object copy format, which takes its content
// from wherever the source holds it; the copy then belongs to this document.
TAEHset::FactoryResult TAEHset::CopyImageObject(const TAEHoggetto& picture) {
  FactoryResult result;
  if (picture.Kind() != TOggettiHel::immagine) return result;
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  picture.SaveToStream(stream);
  stream.seek(0);
  auto copy = std::make_unique<TAEHoggetto>();
  if (!copy->LoadFromStream(stream)) return result;
  copy->SetDocument(this);

  if (TAEHoggetto* equal = FindEqualObject(*copy)) {
    result.existing = equal;
    return result;
  }
  result.fresh = std::move(copy);
  return result;
}

// --- looking up equals -----------------------------------------------------------

TAEHoggetto* TAEHset::FindEqualObject(const TAEHoggetto& object) const {
  const int kind = object.KindByte();
  if (!IsObjectKind(kind)) return nullptr;
  for (const auto& candidate : lists_[kind]) {
    if (candidate && candidate->SameAs(object)) return candidate.get();
  }
  return nullptr;
}

TAEHoggetto* TAEHset::FindByName(const TAEHoggetto& object) const {
  const int kind = object.KindByte();
  if (!IsObjectKind(kind)) return nullptr;
  const std::string name = object.GetName();
  const int codePage = TextCodePage();
  for (const auto& candidate : lists_[kind]) {
    if (candidate && !candidate->IsDeleted() && SameTextNoCase(candidate->GetName(), name, codePage))
      return candidate.get();
  }
  return nullptr;
}

// --- prototypes ------------------------------------------------------------------

int TAEHset::ImportCustomObject(const TAEHoggetto& source, bool refresh, TAEHoggetto*& result) {
  result = nullptr;
  const std::string wanted = source.GetName();
  const int codePage = TextCodePage();
  for (const auto& candidate : lists_[CustomKind]) {
    if (candidate && !candidate->IsDeleted() && SameTextNoCase(candidate->GetName(), wanted, codePage)) {
      result = candidate.get();
      break;
    }
  }
  const bool found = result != nullptr;
  if (found && !refresh) return 1;

  // Everything is read from the source before the result changes: with a
  // refresh inside one document the two may be the same object.
  const bool hasContent = source.HasContent();
  const QByteArray content = hasContent ? source.ContentBytes() : QByteArray();
  const bool hasList = content.size() > 3;
  std::vector<ObjectRef> sourceRefs;
  qsizetype restFrom = 0;
  if (hasList) {
    const PrototypeFileList list = ReadPrototypeFileList(content);
    if (!list.fits) {
      MsgError(QStringLiteral("Error in custom comp."));
      return found ? 1 : 0;
    }
    sourceRefs = list.refs;
    restFrom = list.definitions;
  }
  const QByteArray attributes = source.AttrBlock() ? *source.AttrBlock() : QByteArray();
  std::uint8_t head[80];
  std::memcpy(head, source.Record().data(), sizeof head);

  if (!found) result = TAEHoggetto::RegisterInSet(newObject(this, TOggettiHel::custom));
  int code = found ? 1 : 0;

  std::vector<ObjectRef> ownRefs;
  bool reused = false;
  TAEHset* sourceDocument = source.Document();
  // The template names a file by its place in the list: an entry that brings
  // no file stays, as 0, so that the files after it keep their places.
  for (ObjectRef ref : sourceRefs) {
    TAEHoggetto* file = sourceDocument && ref != 0 ? sourceDocument->ObjectByRef(ref) : nullptr;
    if (!file || file->IsDeleted() ||
        !KindHas(file->KindByte(), KindFlag::FileObject)) {
      ownRefs.push_back(0);
      continue;
    }
    if (TAEHoggetto* same = FindByName(*file)) {
      ownRefs.push_back(same->GetRef());
      reused = true;
      continue;
    }
    const QString data = file->GetDataFile();
    const QString target = data.isEmpty() ? QString() : tempTarget(*this, QFileInfo(data).fileName());
    if (target.isEmpty() || !CopyFileTo(data, target)) {
      if (!data.isEmpty()) MsgError(ExtractionFailed + (target.isEmpty() ? data : target));
      ownRefs.push_back(0);
      continue;
    }
    std::unique_ptr<TAEHoggetto> copy = newObject(this, TOggettiHel::genLink);
    copy->SetExternalPath(target);
    copy->Record().setStr(rec::Name, rec::file::NameCapacity,
                          platform::fromUnicode(QFileInfo(target).fileName(), CodePage()));
    copy->SetSubtype(4);
    ownRefs.push_back(TAEHoggetto::RegisterInSet(std::move(copy))->GetRef());
  }
  if (hasList) code = reused ? 3 : 2;

  // Without a content block there are no files to bring, but the prototype
  // still takes the definitions and the record: it would otherwise stay a
  // nameless stub.
  std::int32_t contentSize = 0;
  if (hasContent) {
    QByteArray newContent = WritePrototypeFileList(ownRefs);
    newContent.append(content.mid(restFrom));
    contentSize = static_cast<std::int32_t>(newContent.size());
    result->SetContent(newContent);
  }
  result->SetAttrBlock(attributes);
  std::memcpy(result->Record().data(), head, sizeof head);
  // The copied record describes the source's blocks; it now describes ours.
  result->Record().setI32(rec::custom::ContentSize, contentSize);
  result->Record().setI32(rec::custom::AttrSize, static_cast<std::int32_t>(attributes.size()));
  return code;
}

void TAEHset::FindCustomUsers(const TAEHoggetto& object, std::vector<TAEHoggetto*>& list) const {
  const ObjectRef ref = object.GetRef();
  for (const auto& candidate : lists_[CustomKind]) {
    if (candidate && !candidate->IsDeleted() && candidate->UsesRef(ref) != 0) list.push_back(candidate.get());
  }
}

// --- links and picture instances -------------------------------------------------

std::unique_ptr<TAEHoggetto> TAEHset::NewLinkObject(const std::string& address) {
  std::unique_ptr<TAEHoggetto> link = newObject(this, TOggettiHel::internetLink);
  link->SetName(address);
  if (address.starts_with("oxel:")) {
    link->SetSubtype(6);
  } else if (address.starts_with("http:")) {
    link->SetSubtype(7);
  } else if (address.starts_with("mailto:")) {
    link->SetSubtype(8);
  }
  return link;
}

namespace {

// A new picture instance of a picture (nullptr: none), unregistered.
std::unique_ptr<TAEHoggetto> instanceOfPicture(TAEHset& document, const TAEHoggetto* picture, bool withZones) {
  std::unique_ptr<TAEHoggetto> instance = newObject(&document, TOggettiHel::immagineNew);
  ObjectRecord& r = instance->Record();
  if (picture) {
    if (withZones) {
      std::memcpy(r.data() + rec::instance::Zones, picture->Record().data() + rec::picture::Zones,
                  rec::picture::ZoneBytes);
    }
    r.setI32(rec::instance::Picture, picture->Index());
    instance->SetName(document.InstanceNames ? picture->GetName() : std::string());
    r.setU8(rec::instance::Byte23, 0);
    const std::int16_t width = picture->Record().i16(rec::picture::Width);
    const std::int16_t height = picture->Record().i16(rec::picture::Height);
    r.setI16(rec::instance::Width15, width);
    r.setI16(rec::instance::Width19, width);
    r.setI16(rec::instance::Height17, height);
    r.setI16(rec::instance::Height21, height);
  } else {
    r.setI32(rec::instance::Picture, -1);
    instance->SetName(std::string());
    r.setU8(rec::instance::Byte23, 0);
    for (int offset : {rec::instance::Width15, rec::instance::Height17, rec::instance::Width19,
                       rec::instance::Height21})
      r.setI16(offset, 100);
  }
  r.setU8(rec::instance::Placement, 4);
  r.setU8(rec::instance::Byte14, 0);
  return instance;
}

} // namespace

std::unique_ptr<TAEHoggetto> TAEHset::AddImmagineNew(TAEHoggetto* picture) {
  if (!picture) {
    // Picture 0 stands in, when there is a live one.
    TAEHoggetto* first = ObjectAt(PictureKind, 0);
    if (first && first->Registered() && !first->IsDeleted()) picture = first;
  }
  if (picture && picture->Document() != this) {
    MsgError(QStringLiteral("Different AEHset in AddImmagineNew!"));
    return nullptr;
  }
  // A picture the document does not hold is handed over through the other form.
  if (picture && (picture->Kind() != TOggettiHel::immagine || !picture->Registered())) return nullptr;
  return instanceOfPicture(*this, picture, true);
}

std::unique_ptr<TAEHoggetto> TAEHset::AddImmagineNew(std::unique_ptr<TAEHoggetto> picture) {
  if (!picture) return AddImmagineNew(static_cast<TAEHoggetto*>(nullptr));
  if (picture->Document() != this) {
    MsgError(QStringLiteral("Different AEHset in AddImmagineNew!"));
    return nullptr;
  }
  if (picture->Kind() != TOggettiHel::immagine) return nullptr;
  // The document takes the picture over; its zones stay its own.
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(picture));
  return registered ? instanceOfPicture(*this, registered, false) : nullptr;
}

// --- hypertext links and the CD folder -------------------------------------------

TAEHset::HypertextLink TAEHset::ParseHypertextLink(const QString& link, int pageIn) {
  HypertextLink result;
  result.page = pageIn;
  const HypertextAddressParts parts = SplitHypertextAddress(link);
  if (!parts.IsHypertext) return result;
  result.isHypertext = true;

  QString file = parts.File;
  if (StartsWithCdDrive(file)) file = ResolveCdDrive(file, pageIn == -2);

  // Links are stored as written on a system with "\" and drive letters; the
  // file they name is given as a native path, ready to be opened.
  auto isThisDocument = [this](const QString& path) { return path.compare(fileName_, Qt::CaseInsensitive) == 0; };
  if (isThisDocument(file)) {
    result.thisDocument = true;
    result.file = fileName_;
  } else {
    const QString native =
        MapStoredPath(file, fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath());
    result.thisDocument = !native.isEmpty() && isThisDocument(native);
    result.file = native;
  }
  // Without "|" the start page of this document (also for a link to another
  // file, as stored links have always been read); nothing after it, -2.
  result.page = parts.HasPage ? HypertextPageIndex(parts.PageText) : StartPageIndex();
  return result;
}

QString TAEHset::ResolveCdDrive(const QString& path, bool ask) {
  const QString key = QString::fromLatin1(CdDriveKey);
  const QString valueName = QStringLiteral("cddrive");
  QString folder = ReadRegString(key, valueName);
  if (folder == QLatin1String("notfound")) folder.clear();  // the key could not be opened
  if (folder.isEmpty() && ask && AskCdFolder) {
    folder = AskCdFolder(QStringLiteral("Selezionare percorso per il CD / Cambiare CD:"));
    if (!folder.isEmpty()) WriteRegString(key, valueName, folder);
  }
  if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) folder.chop(1);

  // Each "cddrive:" is replaced once, left to right: the folder put in is not
  // searched again, so a folder whose name holds "cddrive:" cannot loop.
  static const QString marker = QStringLiteral("cddrive:");
  QString resolved;
  QString rest = path;
  for (qsizetype at = rest.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;
       at = rest.indexOf(marker, 0, Qt::CaseInsensitive)) {
    resolved += rest.left(at) + folder;
    rest = rest.mid(at + marker.size());
    if (!rest.startsWith(QLatin1Char('\\')) && !rest.startsWith(QLatin1Char('/'))) rest.prepend(QLatin1Char('\\'));
  }
  return resolved + rest;
}
