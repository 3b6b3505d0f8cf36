// What WinHelp mode adds to the RTF writer (the topic file's footnotes, hot
// spots and pictures by reference) and the project (.HPJ) and contents
// (.CNT) files. No help compiler runs here: the sources are compiled on
// Windows.

#include "converters/rtf_escape.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/page_tree_order.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <algorithm>
#include <cctype>

namespace {

const std::string HotSpotEnd = "\\ul0\\uldb0{\\field{\\fldrslt {\\v ";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The window name of a special link: 8 characters of its context id.
std::string windowNameOf(const TAEHoggetto& link) {
  return MakeContextId(link.Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity), 0).substr(0, 8);
}

// A text of a project or contents line: one line, without the characters
// the help compiler reads as syntax.
std::string cleaned(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return c == '"' || c == '=' || c == '>' || c == '\r' || c == '\n'; }),
             text.end());
  return text;
}

std::string oneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

} // namespace

std::string MakeContextId(const std::string& Title, int Number) {
  std::string kept;
  for (const char c : Title) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '.' || c == '_' || (u < 128 && std::isalnum(u))) kept += c;
  }
  const std::string number = std::to_string(Number);
  const std::size_t room = 19 > number.size() ? 19 - number.size() : 0;
  if (kept.size() > room) kept.resize(room);
  return kept + "_" + number;
}

void TAEHtortf::writeWinHelpFootnotes(std::string& out, TAEHoggetto& page) {
  const std::string name = page.GetName();
  out += "\\ftnbj {\\super #{\\footnote {\\super #}{\\field{\\fldrslt " + MakeContextId(name, page.Index()) + "}}}}";
  out += "{\\super ${\\footnote {\\super $}{\\field{\\fldrslt " + RtfEscape(name) + "}}}}";
  std::vector<std::string> keywords;
  bool anySet = false;
  for (int k = 0; k < rec::page::KeywordCount; ++k) {
    const std::int32_t index = page.Record().i32(rec::page::Keywords + 4 * k);
    if (index < 0) continue;
    anySet = true;
    const TAEHoggetto* keyword = LinkedAEHset ? aeh::ObjectAt(*LinkedAEHset, KeywordKind, index) : nullptr;
    // ";" separates the keywords of the footnote: one within a keyword's
    // name would split it into two index entries.
    if (keyword && !keyword->IsDeleted()) keywords.push_back(RtfEscapeKeyword(keyword->GetName()));
  }
  if (anySet) {
    out += "{\\super K{\\footnote {\\super K}{\\field{\\fldrslt ";
    if (FTitleKeyword) out += RtfEscapeKeyword(name) + ";";
    for (std::size_t i = 0; i < keywords.size(); ++i) out += (i ? ";" : "") + keywords[i];
    out += "}}}}";
  }
  // A page the author keeps out of the browse sequence (byte 189 is 1, as a
  // new page is) takes no place in it, whatever its group and position say:
  // the page properties store 0 and 0 for a page never put in a sequence.
  const bool outOfSequence = page.Record().u8(rec::page::Flag189) == 1;
  const int group = page.Record().i16(rec::page::BrowseGroup);
  const int position = page.Record().i16(rec::page::BrowsePosition);
  if (!outOfSequence && group >= 0 && position >= 0)
    out += "{\\super +{\\footnote {\\super +}{\\field{\\fldrslt seq" + std::to_string(group) + ":" +
           std::to_string(position) + "}}}}";
}

void TAEHtortf::writeWinHelpLinkEnd(std::string& out, TAEHoggetto& target) {
  switch (target.Kind()) {
    case TOggettiHel::testoHtml:
    case TOggettiHel::genLink:
      out += HotSpotEnd + MakeContextId(target.GetName(), target.Index()) + "}}} ";
      return;
    case TOggettiHel::internetLink: {
      const std::string address = target.GetName();
      if (startsWithNoCase(address, "http") || startsWithNoCase(address, "mailto")) {
        out += HotSpotEnd + "!ExecFile(\"" + RtfMacroArgument(address) + "\")}}}";
      } else if (startsWithNoCase(address, "run")) {
        out += HotSpotEnd + "!ExecProgram(\"" + RtfMacroArgument(address.size() > 4 ? address.substr(4) : "") +
               "\")}}}";
      } else if (LinkedAEHset) {
        const aeh::HypertextLink link =
            aeh::ParseHypertextLink(*LinkedAEHset, platform::toUnicode(address, CodePage()), 0);
        const std::string file = platform::fromUnicode(
            QFileInfo(QString(link.file).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName() +
                QStringLiteral(".hlp"),
            CodePage());
        out += HotSpotEnd + "!JumpContext(\"" + RtfMacroArgument(file) + "\"," + std::to_string(link.page) + ")}}}";
      }
      return;
    }
    case TOggettiHel::programma:
      out += HotSpotEnd + "!ExecProgram(\"" +
             RtfMacroArgument(target.Record().str(rec::program::FileName, rec::program::FileNameCapacity)) +
             "\",0)}}}";
      return;
    case TOggettiHel::speclink: {
      const TargetMode mode = LinkTargetMode(target);
      switch (SpecialSubtype(target)) {
        case SpecialLinkSubtype::PageLink: {
          const ObjectRef ref = target.Record().i32(rec::speclink::Target);
          TAEHoggetto* page = FPage ? FPage->ObjectByRef(ref) : nullptr;
          if (!page || page->IsDeleted()) page = LinkedAEHset ? aeh::ObjectByRef(*LinkedAEHset, ref) : nullptr;
          // A link that leads to no topic still ends its hot spot: the
          // text after it is no part of it.
          if (!page || page->IsDeleted() || page->Kind() != TOggettiHel::testoHtml) {
            out += "\\ul0\\uldb0 ";
            return;
          }
          const std::string id = MakeContextId(page->GetName(), page->Index());
          // "salta al" goes to the page as a plain link does.
          if (mode == TargetMode::ReplaceCurrentFrame || mode == TargetMode::Popup || mode == TargetMode::JumpTo) {
            out += HotSpotEnd + id + "}}}";
          } else if (mode == TargetMode::NamedFrame || mode == TargetMode::SeparateWindow ||
                     mode == TargetMode::NewBrowser || mode == TargetMode::MouseOverPopup) {
            const std::string window = windowNameOf(target);
            out += HotSpotEnd + id + ">" + window + "}}}";
            if (std::find(FWindowNames.begin(), FWindowNames.end(), window) == FWindowNames.end())
              FWindowNames.push_back(window);
          } else {
            out += "\\ul0\\uldb0 ";
          }
          return;
        }
        case SpecialLinkSubtype::CloseWindow: {
          const std::string window = windowNameOf(target);
          out += HotSpotEnd + "!CloseWindow(\"" + window + "\")}}}";
          if (std::find(FWindowNames.begin(), FWindowNames.end(), window) == FWindowNames.end())
            FWindowNames.push_back(window);
          return;
        }
        case SpecialLinkSubtype::KeywordsWindow: out += HotSpotEnd + "!Search()}}}"; return;
        case SpecialLinkSubtype::PreviousPage: out += HotSpotEnd + "!Prev()}}}"; return;
        case SpecialLinkSubtype::NextPage: out += HotSpotEnd + "!Next()}}}"; return;
        default: out += "\\ul0\\uldb0 "; return;
      }
    }
    default: return;
  }
}

std::string TAEHtortf::winHelpBitmap(TAEHoggetto& instance) {
  const int codePage = CodePage();
  const std::int32_t pictureIndex = instance.Record().i32(rec::instance::Picture);
  const TAEHoggetto* picture =
      LinkedAEHset && pictureIndex >= 0
          ? aeh::ObjectByRef(*LinkedAEHset, MakeRef(KindOrdinal(TOggettiHel::immagine), pictureIndex))
          : nullptr;
  std::string stored = instance.GetFileName();
  if (stored.empty() && picture) stored = picture->GetFileName();
  // Named without a folder, wherever the stored name came from (a name
  // written on Windows may hold one with back-slashes): the help compiler
  // looks for the bitmap beside the project.
  QString base = QFileInfo(platform::safeBaseName(platform::toUnicode(stored, codePage))).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("picture") + QString::number(instance.Index());
  // One bitmap per picture: two pictures whose names differ only in their
  // folder, their extension or their letter case (one name to the file
  // systems the help is compiled on) get bitmaps of their own.
  const ObjectRef shown = picture ? picture->GetRef() : instance.GetRef();
  for (int n = 1;; ++n) {
    const QString candidate = (n == 1 ? base : base + QLatin1Char('_') + QString::number(n)) + QStringLiteral(".bmp");
    const std::string name = platform::fromUnicode(candidate, codePage);
    const auto taken = std::find_if(bitmapsSaved_.begin(), bitmapsSaved_.end(), [&](const auto& saved) {
      return QString::compare(platform::toUnicode(saved.first, codePage), candidate, Qt::CaseInsensitive) == 0;
    });
    if (taken != bitmapsSaved_.end()) {
      if (taken->second == shown) return taken->first;
      continue;
    }
    bitmapsSaved_.emplace_back(name, shown);
    if (!instance.ExportAsBitmap(ExportPath() + candidate))
      ReportError(QStringLiteral("Errore nella scrittura file ") + ExportPath() + candidate);
    return name;
  }
}

bool TAEHtortf::WriteHpj(const QString& FileName, const std::vector<int>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  std::string out = "[OPTIONS]\r\nTITLE=" + oneLine(aeh::Header(*doc).str(hdr::Title, 79)).substr(0, 85) + "\r\n";
  // The first topic is the start page's when it was exported, else the
  // first exported page's: a context id the topic file does not define
  // names no topic and the help compiler refuses it.
  const auto exported = [&](int index) {
    const TAEHoggetto* page = index >= 0 ? aeh::ObjectAt(*doc, PageKind, index) : nullptr;
    return page && !page->IsDeleted() ? page : nullptr;
  };
  const int start = aeh::StartPageIndex(*doc);
  const TAEHoggetto* first =
      std::find(Pages.begin(), Pages.end(), start) != Pages.end() ? exported(start) : nullptr;
  for (std::size_t i = 0; !first && i < Pages.size(); ++i) first = exported(Pages[i]);
  if (first) {
    out += "CONTENTS=" + MakeContextId(first->GetName(), first->Index()) + "\r\n";
    out += "CITATION=Built with Brenwick Oxel\r\n\r\n";
  }
  out += "[WINDOWS]\r\n";
  for (const std::string& name : FWindowNames) out += name + "=\"\",(0,0,512,512),,,,2\r\n";
  out += "[MAP]\r\n";
  for (const int index : Pages) {
    const TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, index);
    if (!page || page->IsDeleted()) continue;
    out += MakeContextId(page->GetName(), index) + " " + std::to_string(page->GetRef()) + "\r\n";
  }
  // Names go into the project in the document's code page, as its other
  // texts: the help compiler reads them so.
  out += "\r\n[FILES]\r\n" + platform::fromUnicode(QFileInfo(ExportFileName).fileName(), CodePage()) + "\r\n";
  out += "[CONFIG]\r\nBROWSEBUTTONS()\r\n";
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtortf::WriteCnt(const QString& FileName, const std::vector<int>& Pages) {
  TAEHset* doc = LinkedAEHset;
  // The tree the document holds; none is made for the asking.
  const ObjectRef treeRef = doc ? aeh::Header(*doc).i32(hdr::PageTree) : NoRef;
  const TAEHoggetto* tree = treeRef > 0 ? aeh::ObjectByRef(*doc, treeRef) : nullptr;
  if (tree && (tree->Kind() != TOggettiHel::shortObj || tree->IsDeleted())) tree = nullptr;
  const QByteArray treeText = tree ? tree->ContentBytes() : QByteArray();
  if (!tree || treeText.isEmpty() || treeText.at(0) == '\0') return false;
  const std::string base =
      platform::fromUnicode(QFileInfo(FileName).completeBaseName() + QStringLiteral(".hlp"), CodePage());
  std::string out = ":Base " + cleaned(base) + "\r\n:Title " + cleaned(aeh::Header(*doc).str(hdr::Title, 79)) + "\r\n";
  for (const OrderEntry& entry : ReadOrderEntries(treeText)) {
    if (entry.problem == OrderEntry::Problem::NotDecoded) continue;
    const PageTreeLine& line = entry.line;
    if (line.Number == OrderChapterNumber) {
      out += std::to_string(line.Level) + " " + cleaned(line.Caption) + "\r\n";
      continue;
    }
    if (line.Number < 0 || std::find(Pages.begin(), Pages.end(), line.Number) == Pages.end()) continue;
    const TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, line.Number);
    if (!page || page->IsDeleted()) continue;
    out += std::to_string(line.Level) + " " + cleaned(page->GetName()) + "=" +
           MakeContextId(page->GetName(), line.Number) + "\r\n";
  }
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}
