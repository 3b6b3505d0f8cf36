#include "converters/converter_base.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

std::vector<TAEHconv*> HypertextConverters::All() const {
  std::vector<TAEHconv*> all;
  for (TAEHconv* converter : {static_cast<TAEHconv*>(Html), static_cast<TAEHconv*>(Rtf), static_cast<TAEHconv*>(Text)})
    if (converter) all.push_back(converter);
  return all;
}

QString DefaultExportPath() {
  QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (cache.isEmpty()) cache = QDir::tempPath() + QStringLiteral("/quillory");
  return cache + QStringLiteral("/export/");
}

std::string ContentText(const TAEHoggetto& object) {
  const QByteArray bytes = object.ContentBytes();
  const qsizetype zero = bytes.indexOf('\0');
  return std::string(bytes.constData(), static_cast<std::size_t>(zero < 0 ? bytes.size() : zero));
}

namespace {

// A new page is named "Senza titolo" and a number until it gets a title.
bool hasNewPageName(const std::string& name) {
  static const std::string prefix = "Senza titolo ";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void AutoTitleImportedPage(TAEHoggetto& page) {
  const std::string name = page.GetName();
  if (!hasNewPageName(name)) {
    page.AutoTitle();
    return;
  }
  page.SetName("Senza titolo");
  page.AutoTitle();
  if (page.GetName() == "Senza titolo") page.SetName(name);
}

TAEHconv::TAEHconv() : exportPath_(DefaultExportPath()) {
  // The folder is made by the first export that writes there.
  ExportFileName = exportPath_ + QStringLiteral("temp");
}

TAEHconv::~TAEHconv() = default;

void TAEHconv::CopyOperation(QBuffer& markup, QIODevice& out) {
  if (ViewObjects) FViewIndex = ViewObjects;
  ExportStream(markup, out);
}

void TAEHconv::PasteOperation(QIODevice& in, QIODevice& markup, bool wrapper, int styleIndex) {
  ImportStream(in, markup, wrapper, styleIndex);
}

void TAEHconv::SetExportPath(const QString& Value) {
  SetPlannedExportPath(Value);
  if (!Value.isEmpty() && exportPath_.size() > 1) QDir().mkpath(exportPath_);
}

void TAEHconv::SetPlannedExportPath(const QString& Value) {
  if (Value.isEmpty()) return;
  QString path = Value;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  exportPath_ = path;
}

std::string TAEHconv::GetExpPrefix() {
  if (FPrefixCache.empty() && LinkedAEHset) FPrefixCache = aeh::GetExpPrefix(*LinkedAEHset);
  // The prefix starts the names of the files written, which the pages link
  // to: none of its characters may turn a link into something else.
  return SafeLinkedFileChars(FPrefixCache);
}

TAEHtesto* TAEHconv::NewImportPage() {
  if (!LinkedAEHset) return nullptr;
  auto page = std::make_unique<TAEHtesto>();
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(LinkedAEHset);
  page->Clear();
  page->InitDefaults();
  page->Record().setI32(rec::page::BackgroundColor, FNewPageBackColor);
  page->Record().setI32(rec::page::BackgroundPicture, FNewPageBackImage ? FNewPageBackImage->Index() : -1);
  // The document's first page slot is 0; afterwards the first free one.
  const int wished = aeh::KindCount(*LinkedAEHset, KindOrdinal(TOggettiHel::testoHtml)) == 0 ? 0 : -1;
  TAEHtesto* made = TAEHoggetto::RegisterInSet(std::move(page), wished);
  // A page appended to the document changes it, as one that takes a free slot.
  if (made) aeh::SetModified(*LinkedAEHset, true);
  return made;
}

TAEHoggetto* TAEHconv::ResolveRef(ObjectRef ref) const {
  if (ref == NoRef) return nullptr;
  TAEHoggetto* object = nullptr;
  switch (RefKind(ref)) {
    case LocalKindByte:
      object = FPage ? FPage->ObjectByRef(ref) : nullptr;
      break;
    case EmbeddedKindByte:
      object = FViewIndex ? FViewIndex(RefIndex(ref)) : nullptr;
      break;
    default:
      object = LinkedAEHset ? aeh::ObjectByRef(*LinkedAEHset, ref) : nullptr;
      break;
  }
  return object && !object->IsDeleted() ? object : nullptr;
}

bool TAEHconv::Progress(int pag, int tot, int phase) {
  if (OnExpProgress) OnExpProgress(this, pag, tot, phase);
  return !cancelled_;
}

bool TAEHconv::Ask(const QString& question) { return Questions ? Questions->AskYesNo(question) : true; }

void TAEHconv::ReportError(const QString& text) {
  errors_.append(text);
  if (Questions) Questions->ReportError(text);
}

bool TAEHconv::WriteOutputFile(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
  // Written beside its place and renamed into it when whole: a failed or
  // cancelled run leaves what was there. An export is no document: it does
  // not wait for the disk after every file (a site has thousands).
  const QString folder = QFileInfo(fileName).absolutePath();
  QDir().mkpath(folder);
  QTemporaryFile file(fileName + QStringLiteral(".XXXXXX"));
  if (!file.open()) {
    ReportError(QStringLiteral("Errore nella scrittura file ") + fileName);
    return false;
  }
  if (!write(file) || cancelled_) return false;
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    ReportError(QStringLiteral("Errore nella scrittura file ") + fileName);
    return false;
  }
  // Readable by everyone as any new file of the user (a published site).
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0) {
    ReportError(QStringLiteral("Errore nella scrittura file ") + fileName);
    return false;
  }
  file.setAutoRemove(false);
  return true;
}

int TAEHconv::CodePage() const { return LinkedAEHset ? aeh::CodePage(*LinkedAEHset) : platform::DefaultCodePage; }
