// The text that lists and hints show for an object: usually a title, "|" and a
// longer text. Texts are bytes in the document's code page.

#include "document/document_object.h"

#include "document/document_container.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "foundation/constant_tables.h"
#include "foundation/program_role.h"
#include "foundation/stream_text.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"

#include <QBuffer>

namespace {

// Descriptions that name other objects (references, button targets) follow them
// at most this far, so that objects naming each other cannot loop.
constexpr int MaxDepth = 8;

// The file name without its folders (stored paths may use either separator or
// a drive letter).
std::string fileNamePart(const std::string& path) {
  // The last separator of the three kinds wins: "C:\img/a.png" gives "a.png" and "C:a.png" does
  // too. A path that ends in a separator gives an empty name.
  const std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string contentText(const TAEHoggetto& o) {
  const QByteArray bytes = o.ContentBytes();
  // Built with an explicit length, so a zero byte inside the content does not cut the text short.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string attrPreview(const TAEHoggetto& o) {
  if (!o.AttrBlock()) return {};
  // QBuffer wants a pointer to a non-const array, while the object here is const. The copy must be
  // declared before the buffer, which reads from it without owning it.
  QByteArray copy = *o.AttrBlock();
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return StreamTextPreview(&buffer);
}

// Gives title and longer text the same wording, for descriptions that have no shorter form.
std::string pair(const std::string& text) { return text + "|" + text; }

// One of the program's shared (UTF-8) texts in the document's code page.
std::string documentText(const TAEHoggetto& o, const char* text) {
  // An object without a document still gets a text, converted with the default code page.
  const int codePage = o.Document() ? o.Document()->CodePage() : platform::DefaultCodePage;
  return platform::fromUnicode(QString::fromUtf8(text), codePage);
}

// A reference as the object sees it: inside its page instance when it has one.
const TAEHoggetto* resolve(const TAEHoggetto& o, ObjectRef ref) {
  // The page instance's answer is final: when it finds nothing, the document is not asked, since
  // the same number could mean another object there.
  if (o.PageInstance()) return o.PageInstance()->ObjectByRef(ref);
  return o.Document() ? o.Document()->ObjectByRef(ref) : nullptr;
}

// Declared ahead because marker and formButton describe their targets through it, while it calls
// them in turn. Each such call must pass depth + 1, or the limit on loops stops working.
std::string describe(const TAEHoggetto& o, int depth);

std::string hypertextLink(const TAEHoggetto& o) {
  const std::string name = o.GetName();
  TAEHset* document = o.Document();
  // Without a document the name can be neither parsed nor converted, so it stands whole for the
  // target.
  if (!document) return name + "|" + "Collegamento a ipertesto: " + name;
  const int codePage = document->CodePage();
  // A page value other than -2 keeps the parser from asking for the CD folder.
  const TAEHset::HypertextLink link = document->ParseHypertextLink(platform::toUnicode(name, codePage), 0);
  const std::string file = platform::fromUnicode(link.file, codePage);
  // The title of a page of another file needs the reader of foreign documents;
  // until then such a link shows its page number. A page of this document
  // shows its title.
  std::string page = std::to_string(link.page);
  // The number stays as the fallback: page 7 titled "Casa" shows "Pag.:Casa", but "Pag.:7" when
  // that page is missing, deleted or unnamed.
  if (link.thisDocument) {
    const TAEHoggetto* target = document->ObjectAt(KindOrdinal(TOggettiHel::testoHtml), link.page);
    if (target && !target->IsDeleted() && !target->GetName().empty()) page = target->GetName();
  }
  // The title has room for the bare file name only; the longer text after the bar keeps the path
  // as parsed.
  return fileNamePart(file) + " Pag.:" + page + "|" + "Collegamento a ipertesto: " + file + " Pag.:" + page;
}

std::string internetLink(const TAEHoggetto& o) {
  const std::string name = o.GetName();
  // Tested before the prefixes below, so a name that counts as a hypertext link never reaches
  // them.
  if (o.IsHypertextLink()) return hypertextLink(o);
  if (StartsWithAsciiNoCase(name, "mailto:")) {
    // 7 is the length of "mailto:". The prefix matches in either case, and the rest keeps its own
    // spelling.
    const std::string address = name.substr(7);
    return address + "|" + "Collegamento a e-mail: " + address;
  }
  // Program links come back as they are stored, with no bar and so no separate longer text.
  if (StartsWithAsciiNoCase(name, "prog:") || StartsWithAsciiNoCase(name, "run:")) return name;
  return name + "|" + "Collegamento a: " + name;
}

std::string pageLink(const TAEHoggetto& o) {
  const ObjectRecord& r = o.Record();
  const TargetMode mode = LinkTargetMode(o);
  // Must come before the mode is used as an index into LinkTargetActions below: a stored value
  // past the last mode would read outside the table.
  if (mode > TargetMode::MouseOverPopup) return "Errore";
  const TAEHoggetto* target = resolve(o, r.i32(rec::speclink::Target));
  const bool found = target && !target->IsDeleted();
  // A missing or deleted target does not end the description: "Errore" takes the title's place,
  // and the action, window and anchor are still shown.
  const std::string title = found ? target->GetName() : "Errore";
  const std::string windowName = r.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);

  std::string text;
  // A jump inside the current page names no target title or window; the anchor number added
  // further down completes the sentence.
  if (mode == TargetMode::AnchorOfCurrentPage) {
    text = "Qui si salta all'interno della pagina corrente, all'ancora: ";
  } else {
    text = "Qui si " + documentText(o, LinkTargetActions[static_cast<int>(mode)]);
    if (mode == TargetMode::NamedFrame) {
      // Only a closing quote is added here, unlike the branch below, which writes both quotes
      // itself.
      text += windowName + "\"" + " con";
    } else if (OpensWindowWithFeatures(mode) || mode == TargetMode::NewBrowser) {
      text += " \"" + windowName + "\" ";
    }
    const int scope = r.u8(rec::speclink::WindowTarget);
    text += ' ';
    // The scope is a raw byte of the record, and only 0 and 1 are looked up in the table. A larger
    // value adds no scope text, and the title follows directly.
    if (scope <= 1) text += documentText(o, LinkTargetScopes[scope]);
    text += ": ";
    text += title;
  }
  const std::int32_t anchor = r.i32(rec::speclink::Anchor);
  // -1 means no anchor, so 0 is a valid one. With anchor 12 and a target in slot 3 the text ends
  // in " #a12 @3".
  if (anchor != -1) text += " #a" + std::to_string(anchor);
  if (found) text += " @" + std::to_string(target->Index());
  return title + "|" + text;
}

// Window name and content mean different things per subtype, so each case reads just what it
// needs. An unknown subtype gives an empty text, to which describe may still add the attributes.
std::string specialLink(const TAEHoggetto& o) {
  const std::string windowName = o.Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
  switch (SpecialSubtype(o)) {
    case SpecialLinkSubtype::PageLink: return pageLink(o);
    case SpecialLinkSubtype::CloseWindow: return pair("Chiudi finestra: " + windowName);
    case SpecialLinkSubtype::KeywordsWindow: return "Parole chiave|Collegamento a: finestra parole chiave";
    case SpecialLinkSubtype::PreviousPage: return "pagina precedente|Collegamento a: pagina precedente";
    case SpecialLinkSubtype::NextPage: return "pagina successiva|Collegamento a: pagina successiva";
    case SpecialLinkSubtype::AutoImport: {
      // Without content there is nothing to put after a bar, so the label alone is returned.
      if (!o.HasContent()) return "Auto import";
      const std::string content = contentText(o);
      return content + "|" + "Auto import" + ":" + content;
    }
    case SpecialLinkSubtype::AddToCart: return pair("Aggiungi nel carrello della spesa: " + contentText(o));
    case SpecialLinkSubtype::PrintCurrentFrame: return pair("Stampa la corrente cornice/frame/finestra.");
    case SpecialLinkSubtype::PrintNamedFrame:
      // This reserved window name is not shown to the user; the label stands alone, without a bar.
      if (SameAsciiNoCase(windowName, "_showprint")) return "Stampa la cornice/frame: ";
      return pair("Stampa la cornice/frame: " + windowName);
    case SpecialLinkSubtype::PluginLink: {
      std::string content = contentText(o);
      static const std::string heads = "$$qorv-heads$$";
      // The search resumes where the mark was cut out, not after it, because the text closing up
      // there may form another mark. Each round shortens the content, so the loop ends.
      for (std::size_t at = content.find(heads); at != std::string::npos; at = content.find(heads, at))
        content.erase(at, heads.size());
      return pair("Collegamento \"plugin\": " + content);
    }
    default: return {};
  }
}

std::string marker(const TAEHoggetto& o, int depth) {
  // What this number means depends on the subtype: a reference for 13 and 21 to 24, a page number
  // for 15, and a plain fallback figure for 27 and 28.
  const std::int32_t number = o.Record().i32(rec::shortobj::Number);
  const int sub = o.Subtype();
  switch (sub) {
    case 13: {
      // The window link a launcher opens is filed in the launcher's page:
      // the page shown with the marker knows it by its reference there.
      const TAEHtesto* shownIn = o.View() ? o.View()->PageInstance() : nullptr;
      const TAEHoggetto* target = shownIn ? shownIn->ObjectByRef(number) : nullptr;
      if (!target) target = o.Document() ? o.Document()->ObjectByRef(number) : nullptr;
      // A marker that names itself gives an empty text. Longer circles, such as two markers naming
      // each other, are stopped by the depth passed on here.
      return target && target != &o ? describe(*target, depth + 1) : std::string();
    }
    case 15: return "Collegamento a pagina di catalogo: " + std::to_string(number);
    case 21:
    case 22:
    case 23:
    case 24: {
      // In a snippet editor the reference is to the host's object: its own
      // scratch document, whose first page answers reference 0, names nothing.
      const TAEHset* wrapper = o.Document() ? o.Document()->WrapperSet : nullptr;
      // Outside a snippet editor, or when the marker is not shown, there is no host to look the
      // reference up in, so the marker's own name is used.
      if (!o.View() || !wrapper) return o.GetName();
      std::string text = PlaceholderText(sub);
      // A reference the host does not know leaves the placeholder text alone, without a trailing
      // space.
      if (const TAEHoggetto* target = wrapper->ObjectByRef(number)) {
        text += ' ';
        text += target->GetName();
      }
      return text;
    }
    case 27:
    case 28: {
      std::string text = sub == 27 ? "Parametri: " : "File: ";
      // Content is preferred over the number: subtype 28 without content and with number 12 gives
      // "File: #12".
      if (o.HasContent()) {
        text += contentText(o);
      } else {
        text += '#';
        text += std::to_string(number);
      }
      return text;
    }
    default: return o.GetName();
  }
}

std::string inputField(const TAEHoggetto& o) {
  const ObjectRecord& r = o.Record();
  const std::string name = o.GetName();
  // Prepared once for the subtypes that show it: the text boxes under a condition, the invisible
  // element and the radio button regardless.
  const std::string value = "\r\n(" + r.str(rec::field::StatValue, rec::field::StatValueCapacity) + ")";
  switch (o.Subtype()) {
    case 1:
    case 2:
    case 3: {
      static const char* const labels[3] = {"Casella: ", "Casella password: ", "Casella file: "};
      // Subtypes 1 to 3 map to entries 0 to 2, so subtype 2 named "pin" gives "Casella password:
      // pin". The case labels keep the index inside the array.
      std::string text = labels[o.Subtype() - 1] + name;
      // The stored value is shown only when the record flags it as the initial one.
      if (r.u8(rec::field::StatInitial) != 0) text += value;
      return text;
    }
    case 4: return "Box di testo: " + name;
    case 5: return "Elemento invisibile: " + name + value;
    case 6: return "Pulsante radio: " + name + value;
    case 7: return "Check box: " + name;
    case 8: return "Lista: " + name;
    case 9: return "Combo box: " + name;
    default: return {};
  }
}

std::string serverField(const TAEHoggetto& o) {
  switch (o.Subtype()) {
    case 1: return "Casella din: " + o.GetName();
    case 11: return "Lista viva server side";
    case 12: return "HTML server side";
    default: return {};
  }
}

std::string formButton(const TAEHoggetto& o, int depth) {
  const TAEHoggetto* target = resolve(o, o.Record().i32(rec::field::ButtonTarget));
  // The target's whole description opens the text, its bar included, and the action and name are
  // added behind it. With no target, subtype 1 named "ok" gives "Pulsante di immissione: ok".
  std::string text = target && target != &o ? describe(*target, depth + 1) : "Pulsante";
  switch (o.Subtype()) {
    case 1: text += " di immissione"; break;
    case 3: text += " di cancellazione dati"; break;
    case 4: text += " di cancellazione dati [C]"; break;
    default: break;
  }
  const std::string name = o.GetName();
  if (!name.empty()) text += ": " + name;
  return text;
}

std::string media(const TAEHoggetto& o) {
  // Looked up in the document directly, not through the page instance as resolve does.
  const TAEHoggetto* object = o.Document() ? o.Document()->ObjectByRef(o.Record().i32(rec::media::Object)) : nullptr;
  const int sub = o.Subtype();
  switch (sub) {
    case 1:
    case 2:
    case 3:
    case 4: {
      // Subtypes 1 and 2 are sounds, 3 and 4 videos. If the object is missing or deleted, the
      // label stands without a file name.
      std::string text = sub <= 2 ? "Suono: " : "Video: ";
      if (object && !object->IsDeleted()) text += "\r\n(" + fileNamePart(object->GetFileName()) + ")";
      return text;
    }
    // The attribute text is the description itself here. As describe returns this result at once,
    // it is not added a second time at the end.
    case 5: return "Java / ActiveX / Embed: \r\n" + attrPreview(o);
    case 6: return std::string("Custom ") + "\r\n(" + (object ? object->GetName() : std::string()) + ")";
    default: return {};
  }
}

std::string describe(const TAEHoggetto& o, int depth) {
  // The first object has depth 0, so a chain is followed through depth 8 and the next object adds
  // an empty text. This ends circles that the self checks in marker and formButton do not catch.
  if (depth > MaxDepth) return {};
  if (o.IsDeleted()) return "Non definito.";
  std::string text;
  // Cases that return are finished texts; those that set text and break go on to the attribute
  // preview below. A new kind has to choose between the two.
  switch (o.Kind()) {
    case TOggettiHel::testoHtml: {
      const std::string name = o.GetName();
      return name + "|" + "Collegamento a: " + name + " (" + std::to_string(o.Index()) + ")";
    }
    case TOggettiHel::internetLink: return internetLink(o);
    case TOggettiHel::genLink: {
      const std::string file = fileNamePart(o.GetFileName());
      return file + "|" + "Collegamento a file: " + file;
    }
    case TOggettiHel::shortObj: return marker(o, depth);
    case TOggettiHel::custom: {
      const std::string name = o.GetName();
      return name + "|" + "Custom " + " " + name;
    }
    case TOggettiHel::multiMedia: return media(o);
    // The kinds below also show their attribute text.
    case TOggettiHel::speclink: text = specialLink(o); break;
    case TOggettiHel::inputStat: text = inputField(o); break;
    case TOggettiHel::inputDin: text = serverField(o); break;
    case TOggettiHel::bottoneCGI: text = formButton(o, depth); break;
    case TOggettiHel::inizioForm: text = "Inizio form: " + o.GetName(); break;
    // Pictures, and every kind without a description of its own: the name.
    case TOggettiHel::zipLink:
    case TOggettiHel::keyword:
    case TOggettiHel::immagine:
    case TOggettiHel::mappaClic:
    case TOggettiHel::programma:
    case TOggettiHel::tabellaHtml:
    case TOggettiHel::mappaFrame:
    case TOggettiHel::dbloc:
    case TOggettiHel::spazio4:
    case TOggettiHel::spazio5:
    case TOggettiHel::immagineNew:
    case TOggettiHel::stileParagrafo:
    case TOggettiHel::fontFace:
    case TOggettiHel::formato:
    case TOggettiHel::none:
    case TOggettiHel::testoHtmlRtf:
      // The kinds are listed instead of using a default, so that a compiler can warn about an
      // enumerator added later without a case.
      return o.GetName();
  }
  // Blocks of five bytes or fewer count as having nothing worth showing: a block of 6 bytes gets
  // the rule and the preview, one of 5 does not.
  if (o.AttrBlock() && o.AttrBlock()->size() > 5) text += "\r\n----------\r\n" + attrPreview(o);
  return text;
}

// --- the reader's descriptions ---------------------------------------------
// The reader describes links for their hints only: no reference numbers, no
// attribute text, and a hypertext link names the target page's title read
// from its file.

std::string readerDescribe(const TAEHoggetto& o, int depth);

std::string readerInternetLink(const TAEHoggetto& o) {
  const std::string name = o.GetName();
  TAEHset* document = o.Document();
  // Without a document a hypertext link cannot be parsed and is treated below like an ordinary
  // address.
  if (document && o.IsHypertextLink()) {
    const int codePage = document->CodePage();
    const TAEHset::HypertextLink link = document->ParseHypertextLink(platform::toUnicode(name, codePage), 0);
    // A link into this document may leave the file out, and the title is read from a file, so the
    // document's own file name is filled in.
    const QString file = link.thisDocument && link.file.isEmpty() ? document->AEHFileName() : link.file;
    std::string title = ReadObjectNameFromFile(file, MakeRef(KindOrdinal(TOggettiHel::testoHtml), link.page));
    // When no title could be read, the file name and page stand in: page 4 of "a.x" gives "a.x
    // (4)".
    if (title.empty())
      title = fileNamePart(platform::fromUnicode(file, codePage)) + " (" + std::to_string(link.page) + ")";
    return title + "|" + "Collegamento a: " + title;
  }
  if (StartsWithAsciiNoCase(name, "mailto:")) {
    const std::string address = name.substr(7);
    return address + "|" + "Collegamento a e-mail: " + address;
  }
  // Program links get no hint in the reader, whereas the other description returns their name.
  if (StartsWithAsciiNoCase(name, "prog:") || StartsWithAsciiNoCase(name, "run:")) return {};
  return name + "|" + "Collegamento a: " + name;
}

std::string readerSpecialLink(const TAEHoggetto& o, int depth) {
  const ObjectRecord& r = o.Record();
  switch (SpecialSubtype(o)) {
    case SpecialLinkSubtype::PageLink: {
      // Modes from AnchorOfCurrentPage on give no hint. The target is looked up in the page
      // instance alone, so without one there is nothing to describe.
      if (LinkTargetMode(o) >= TargetMode::AnchorOfCurrentPage || !o.PageInstance()) return {};
      const TAEHoggetto* target = o.PageInstance()->ObjectByRef(r.i32(rec::speclink::Target));
      // The hint is the target's own description, with no word on how or where it opens. The self
      // check and the depth guard against links that lead back here.
      return target && target != &o ? readerDescribe(*target, depth + 1) : std::string();
    }
    case SpecialLinkSubtype::AutoImport:
    case SpecialLinkSubtype::PrintCurrentFrame:
    case SpecialLinkSubtype::KeywordsWindow:
    case SpecialLinkSubtype::PreviousPage:
    // These texts carry no reference numbers, so the wording of the other description serves here
    // as well.
    case SpecialLinkSubtype::NextPage: return specialLink(o);
    case SpecialLinkSubtype::AddToCart:
      // Without content no hint is given, instead of a label with nothing after it.
      return o.HasContent() ? pair("Aggiungi nel carrello della spesa: " + contentText(o)) : std::string();
    case SpecialLinkSubtype::PrintNamedFrame: {
      const std::string windowName = r.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
      if (SameAsciiNoCase(windowName, "_showprint")) return "Stampa la cornice/frame: ";
      return pair("Stampa la cornice/frame: " + windowName);
    }
    case SpecialLinkSubtype::PluginLink: {
      if (!o.HasContent()) return {};
      std::string content = contentText(o);
      static const std::string heads = "$$qorv-heads$$";
      if (const std::size_t at = content.find(heads); at != std::string::npos) content.erase(at, heads.size());
      return pair("Collegamento \"plugin\": " + content);
    }
    default: return {};
  }
}

std::string readerDescribe(const TAEHoggetto& o, int depth) {
  if (depth > MaxDepth) return {};
  if (o.IsDeleted()) return "Non definito.";
  switch (o.Kind()) {
    case TOggettiHel::testoHtml: {
      const std::string name = o.GetName();
      return name + "|" + "Collegamento a: " + name;
    }
    case TOggettiHel::internetLink: return readerInternetLink(o);
    case TOggettiHel::genLink: {
      const std::string file = fileNamePart(o.GetFileName());
      return file + "|" + "Collegamento a file: " + file;
    }
    case TOggettiHel::immagine: return o.GetName();
    case TOggettiHel::speclink: return readerSpecialLink(o, depth);
    case TOggettiHel::shortObj: {
      // Of the markers, only subtype 10 flagged as HTML has a hint: its decoded content.
      if (o.Subtype() != 10 || o.Record().u8(rec::shortobj::InHtml) == 0) return {};
      QByteArray content = o.ContentBytes();
      QBuffer buffer(&content);
      return StreamDecodedText(&buffer);
    }
    case TOggettiHel::custom: {
      const std::string name = o.GetName();
      return name + "|" + "Custom " + " " + name;
    }
    // The remaining kinds, form fields and buttons among them, get an empty text.
    default: return {};
  }
}

// A description that opens with "{" (first or second character) and holds a
// "}" loses everything up to that "}".
std::string withoutLeadingBraces(std::string text) {
  const std::size_t open = text.find('{');
  // Also covers a text without "{", since npos is larger than 1.
  if (open > 1) return text;
  const std::size_t close = text.find('}');
  if (close == std::string::npos) return text;
  // What stands before the "{" goes too: "x{a}b" becomes "b". Only the first pair is cut, so
  // "{a}Casa|Collegamento a: {a}Casa" loses it in the title and keeps it in the longer text.
  return text.substr(close + 1);
}

} // namespace

std::string TAEHoggetto::Describe() const {
  // The braces are cut once, from the finished text, not at each level of the recursion. Outside
  // the reader role they stay visible.
  if (IsReaderRole()) return withoutLeadingBraces(readerDescribe(*this, 0));
  return describe(*this, 0);
}
