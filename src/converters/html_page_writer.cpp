// A stand-in page writer: the title, the page marker and an empty body.
#include "converters/html_export.h"
#include "converters/html_site_escape.h"
#include "document/document_container.h"
#include "document/document_object.h"

#include <QFileInfo>
#include <QIODevice>

void TAEHtoHtml::WritePage(TAEHoggetto& Page, QIODevice& Dest, std::vector<ObjectRef>* Secondary,
                           std::vector<ObjectRef>& Media, HtmlNameMode Mode) {
  ExpMode = Mode;
  if (const TAEHoggetto* background = Page.AuxObject()) HtmlExportLists::AddOnce(Media, background->GetRef());
  std::string title;
  Page.GetPageTitle(title);
  const std::string base =
      LinkedAEHset ? QFileInfo(LinkedAEHset->AEHFileName()).fileName().toLocal8Bit().toStdString() : std::string();
  const std::string out = "<!DOCTYPE html>\n<html><head>\n<title>" + HtmlAttrEscape(title) +
                          "</title>\n<!-- pagOxel=\"" + std::to_string(Page.Index()) + ";" + base +
                          "\" -->\n<!-- ver3.0 -->\n</head>\n<body>" + HtmlAttrEscape(title) + "</body>\n</html>\n";
  Dest.write(out.data(), static_cast<qint64>(out.size()));
}

std::string TAEHtoHtml::ExpandPlaceholders(const TAEHoggetto* Owner, const std::string& Text,
                                           std::vector<ObjectRef>* Media) {
  return Text;
}
