// Temporary stand-in for the site writer so that the page writer links and
// can be tested on its own; the site writer replaces it.

#include "converters/html_export.h"

#include "document/document_object.h"
#include "foundation/text_utils.h"

#include <QFileInfo>

// A linear search, so the list keeps the order of first insertion; false means the reference was
// already there.
bool HtmlExportLists::AddOnce(std::vector<ObjectRef>& list, ObjectRef ref) {
  for (const ObjectRef r : list)
    if (r == ref) return false;
  list.push_back(ref);
  return true;
}

TAEHtoHtml::TAEHtoHtml() = default;
TAEHtoHtml::~TAEHtoHtml() = default;
void TAEHtoHtml::ExportStream(QIODevice&, QIODevice&) {}
void TAEHtoHtml::ImportStream(QIODevice&, QIODevice&, bool, int) {}
bool TAEHtoHtml::ExportPages(const std::vector<int>&) { return false; }
bool TAEHtoHtml::ExportPage(std::vector<int>*, std::vector<int>*, int) { return false; }
int TAEHtoHtml::ImportFiles(const QStringList&, bool) { return -1; }

QString TAEHtoHtml::PageExtension() const {
  static const char* const extensions[] = {".htm", ".html", ".asp", ".shtml", ".php", ".cfm"};
  // The bounds test keeps the index inside the table; any other value gives ".html".
  return QString::fromLatin1(ExpTipoExt >= 0 && ExpTipoExt <= 5 ? extensions[ExpTipoExt] : ".html");
}

// Names come from the object's index, so equal titles cannot clash: index 26 in Secondary mode
// gives the prefix, "-00001a" and the page extension. Empty for a null object or a kind without a
// case here.
std::string TAEHtoHtml::GetObjectFileName(const TAEHoggetto* Object, HtmlNameMode Mode) {
  if (!Object) return {};
  const std::string hex = IntToHexLower(static_cast<std::uint32_t>(Object->Index()), 6);
  const char letter = Mode == HtmlNameMode::Secondary ? '-' : '_';
  switch (Object->Kind()) {
    case TOggettiHel::testoHtml: return GetExpPrefix() + letter + hex + PageExtension().toStdString();
    case TOggettiHel::internetLink: return Object->GetName();
    case TOggettiHel::genLink:
      // suffix() comes without its dot, which is added here; PageExtension() brings its own.
      return GetExpPrefix() + "_g" + hex + "." + QFileInfo(QString::fromStdString(Object->GetFileName())).suffix().toLower().toStdString();
    case TOggettiHel::immagine:
      return GetExpPrefix() + "_i" + hex + "." + QFileInfo(QString::fromStdString(Object->GetFileName())).suffix().toLower().toStdString();
    // Named after its auxiliary object; with none, the null test above ends the recursion with an
    // empty name.
    case TOggettiHel::immagineNew: return GetObjectFileName(Object->AuxObject(), Mode);
    default: return {};
  }
}
