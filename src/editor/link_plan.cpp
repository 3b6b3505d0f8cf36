/*
 * Turns a clicked link object or an address into a LinkPlan, a plain value that the caller carries
 * out. PlanLink chooses by the object's kind: an internet link is decoded and passed to
 * PlanAddress, a special link goes to planSpecial, and a page link from there to planGoTo, which
 * can call PlanLink again for the object it points at. The viewer's state is passed down
 * unchanged, and a case that does not apply leaves the action at Nothing. PlanFileLink is separate
 * and works from the settings of a file link alone.
 */
#include "editor/link_plan.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "platform/code_page.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// Names are stored as bytes, so they are decoded with the code page of the document that owns the
// object, or the default one when it has no document.
QString text(const TAEHoggetto& object, const std::string& bytes) {
  const TAEHset* document = object.Document();
  return platform::toUnicode(bytes, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
}

QString documentFolder(const LinkViewer& viewer) {
  if (!viewer.Document || aeh::AEHFileName(*viewer.Document).isEmpty()) return {};
  return QFileInfo(aeh::AEHFileName(*viewer.Document)).absolutePath();
}

// A file of a "run:", "runm:" or "save:" address: a drive path or "cddrive:"
// brought home, another name with ":" as it stands, any other name taken
// from the document's folder.
QString commandFile(const QString& file, const LinkViewer& viewer) {
  // A slash must follow the colon: "C:\a.txt" is a drive path and gets mapped, while "C:a.txt"
  // counts as a name with ":" and is returned unchanged.
  const bool drivePath = file.size() >= 3 && file[0].isLetter() && file[1] == QLatin1Char(':') &&
                         (file[2] == QLatin1Char('\\') || file[2] == QLatin1Char('/'));
  if (file.contains(QLatin1Char(':')) && !drivePath && !StartsWithCdDrive(file)) return file;
  return MapStoredPath(file, documentFolder(viewer), viewer.CdFolder);
}

LinkPlan nothing() { return {}; }

LinkPlan planProgram(const QString& address, const LinkViewer& viewer) {
  LinkPlan plan;
  plan.DumpPage = address.startsWith(QLatin1String("dump:"));
  // The backslash is looked for in the whole address, arguments included. Without one there is no
  // program to start: "prog:data.csv" gives WriteParameters with the extension ".csv", and the
  // user confirms the full address, prefix included.
  if (!address.contains(QLatin1Char('\\'))) {
    plan.Action = LinkAction::WriteParameters;
    plan.Extension = DataExtension(address);
    plan.Confirm = address;
    return plan;
  }
  plan.Action = LinkAction::RunProgram;
  // Both prefixes, "prog:" and "dump:", are 5 characters long, so one offset serves for either.
  QString rest = address.mid(5);
  const qsizetype question = rest.indexOf(QLatin1Char('?'));
  if (question >= 0) {
    // What follows "?" goes to the program as arguments of their own,
    // before the parameter file.
    plan.Arguments = QProcess::splitCommand(rest.mid(question + 1));
    rest = rest.left(question);
  }
  // A leading backslash marks a registry path and is kept as it stands. A name with a colon is
  // mapped without the document's folder, any other one relative to it.
  if (rest.startsWith(QLatin1Char('\\'))) plan.RegistryPath = rest;
  else plan.Program = MapStoredPath(rest, rest.contains(QLatin1Char(':')) ? QString() : documentFolder(viewer));
  plan.Confirm = plan.RegistryPath.isEmpty() ? plan.Program : plan.RegistryPath;
  return plan;
}

LinkPlan planGoTo(const TAEHoggetto& link, const LinkViewer& viewer) {
  const ObjectRecord& record = link.Record();
  const TargetMode mode = LinkTargetMode(link);
  const int anchor = record.i32(rec::speclink::Anchor);
  const ObjectRef reference = record.i32(rec::speclink::Target);
  const TAEHoggetto* target = nullptr;
  // With a page instance at hand the reference is looked up there alone; when that finds nothing,
  // the document is not tried.
  if (viewer.SourcePage) target = viewer.SourcePage->ObjectByRef(reference);
  else if (link.Document()) target = aeh::ObjectByRef(*link.Document(), reference);

  LinkPlan plan;
  plan.Target = target;
  plan.Anchor = anchor;
  plan.Window = text(link, record.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity));
  plan.Frames = record.u8(rec::speclink::WindowTarget);
  if (target) plan.Page = target->Index();

  // In the editable main viewer every mode but the anchor one is reduced to a plain PlanLink of
  // the target, so the window name, frames and features collected above are dropped.
  if (!viewer.SeparateWindow && !viewer.ReadOnly) {
    // While editing named frames and windows are not used.
    if (mode == TargetMode::AnchorOfCurrentPage) {
      plan.Action = LinkAction::GotoAnchor;
      return plan;
    }
    return target ? PlanLink(target, anchor, viewer) : nothing();
  }
  // A separate window does not ask about saving. This is set before the branches below, so a plan
  // that ends up doing nothing carries it too.
  plan.AskSavePage = !viewer.SeparateWindow && viewer.PageModified;
  // An anchor in the current page needs no target object. Past this check the target is not null
  // in any other mode, which JumpTo relies on.
  if (!target && mode != TargetMode::AnchorOfCurrentPage) {
    plan.Action = LinkAction::Nothing;
    return plan;
  }
  switch (mode) {
    case TargetMode::ReplaceCurrentFrame:
      // The action stays Nothing without a clicked box, and also in the main viewer when the link
      // was handed over from elsewhere.
      if (viewer.HasBox && (viewer.SeparateWindow || viewer.FromViewer)) plan.Action = LinkAction::ShowInPageFrame;
      break;
    case TargetMode::NamedFrame: plan.Action = LinkAction::ShowInNamedTarget; break;
    case TargetMode::SeparateWindow:
      plan.Action = LinkAction::ShowInWindow;
      plan.Features = link.ContentBytes();
      break;
    case TargetMode::NewBrowser: plan.Action = LinkAction::ShowInNewWindow; break;
    case TargetMode::Popup:
    case TargetMode::MouseOverPopup:
      if (viewer.HasBox) {
        plan.Action = LinkAction::ShowInPopup;
        plan.Features = link.ContentBytes();
      }
      break;
    // The target's own plan replaces this one. AskSavePage is copied across because PlanLink does
    // not set it for a page.
    case TargetMode::JumpTo: {
      LinkPlan followed = PlanLink(target, anchor, viewer);
      followed.AskSavePage = plan.AskSavePage;
      return followed;
    }
    case TargetMode::AnchorOfCurrentPage: plan.Action = LinkAction::GotoAnchor; break;
    default: break;
  }
  return plan;
}

LinkPlan planSpecial(const TAEHoggetto& link, const LinkViewer& viewer) {
  const ObjectRecord& record = link.Record();
  LinkPlan plan;
  plan.Window = text(link, record.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity));
  plan.Anchor = record.i32(rec::speclink::Anchor);
  // For these links the target is the link object itself; a page link discards this plan and
  // returns the one from planGoTo.
  plan.Target = &link;
  switch (SpecialSubtype(link)) {
    case SpecialLinkSubtype::PageLink: return planGoTo(link, viewer);
    case SpecialLinkSubtype::CloseWindow:
      // An anchor of -2 means the viewer the link was clicked in and is tested before the name.
      // Otherwise the name decides, ignoring case: "_Root" is refused, any other name is closed as
      // a window.
      if (plan.Anchor == -2) plan.Action = viewer.SeparateWindow ? LinkAction::CloseSelf : LinkAction::CloseMainRefused;
      else if (plan.Window.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0)
        plan.Action = LinkAction::CloseMainRefused;
      else plan.Action = LinkAction::CloseWindow;
      break;
    case SpecialLinkSubtype::KeywordsWindow: plan.Action = LinkAction::KeywordSearch; break;
    case SpecialLinkSubtype::PreviousPage:
      if (viewer.HasBox) plan.Action = LinkAction::PreviousPage;
      break;
    case SpecialLinkSubtype::NextPage:
      if (viewer.HasBox) plan.Action = LinkAction::NextPage;
      break;
    case SpecialLinkSubtype::AutoImport:
      // Importing changes the page, so a separate or read-only viewer gets a plan whose action is
      // Nothing.
      if (!viewer.SeparateWindow && !viewer.ReadOnly) {
        plan.Action = LinkAction::AutoImport;
        // Trailing 0 bytes are cut before decoding, since trimmed() removes white space but not 0
        // characters, which would otherwise stay in the file name.
        QByteArray name = link.ContentBytes();
        while (name.endsWith('\0')) name.chop(1);
        plan.File = text(link, name.toStdString()).trimmed();
      }
      break;
    case SpecialLinkSubtype::AddToCart: plan.Action = LinkAction::AddToCart; break;
    case SpecialLinkSubtype::PrintCurrentFrame: plan.Action = LinkAction::PrintShown; break;
    case SpecialLinkSubtype::PrintNamedFrame:
      plan.Action = plan.Window.compare(QLatin1String("_showprint"), Qt::CaseInsensitive) == 0
                        ? LinkAction::ShowPrintDialog
                        : LinkAction::PrintNamed;
      break;
    case SpecialLinkSubtype::PluginLink: plan.Action = LinkAction::Plugin; break;
    case SpecialLinkSubtype::ShowCart: plan.Action = LinkAction::ShowCart; break;
    default: break;
  }
  return plan;
}

} // namespace

// An object that is not a holder comes back as it is, null included. The kind is checked again
// after the lookup, so a number that leads to anything but a special link gives nullptr.
TAEHoggetto* ClickedLinkTarget(TAEHoggetto* clicked, const TAEHtesto* instance) {
  if (!clicked || clicked->Kind() != TOggettiHel::shortObj) return clicked;
  TAEHoggetto* link = instance ? instance->ObjectByRef(clicked->Record().i32(rec::shortobj::Number)) : nullptr;
  return link && link->Kind() == TOggettiHel::speclink ? link : nullptr;
}

LinkPlan PlanLink(const TAEHoggetto* target, int anchor, const LinkViewer& viewer) {
  if (!target) return nothing();
  LinkPlan plan;
  plan.Target = target;
  plan.Anchor = anchor;
  switch (target->Kind()) {
    case TOggettiHel::testoHtml:
      plan.Page = target->Index();
      // Documents are compared by pointer, so the same file loaded twice counts as two documents.
      if (target->Document() == viewer.Document) {
        plan.Action = LinkAction::ShowPage;
      } else if (viewer.SeparateWindow) {
        // A separate window shows pages of its own document only.
        plan.Action = LinkAction::Refused;
      } else {
        // A page of another document: that document is opened and shows its
        // start page; the link goes no further.
        plan.Action = LinkAction::OpenHypertext;
        plan.File = target->Document() ? aeh::AEHFileName(*target->Document()) : QString();
        plan.Page = -2;
      }
      return plan;
    case TOggettiHel::internetLink: {
      LinkPlan address = PlanAddress(text(*target, target->GetName()), viewer);
      // PlanAddress sees text alone, so the object is added afterwards. The anchor argument is not
      // passed on and stays -1.
      address.Target = target;
      return address;
    }
    case TOggettiHel::genLink:
      plan.Action = LinkAction::OpenFileLink;
      return plan;
    // This kind is ignored silently, whereas an unknown kind yields Unsupported with its target
    // set.
    case TOggettiHel::zipLink: return nothing();
    case TOggettiHel::speclink: return planSpecial(*target, viewer);
    default: plan.Action = LinkAction::Unsupported; return plan;
  }
}

LinkPlan PlanAddress(const QString& address, const LinkViewer& viewer) {
  LinkPlan plan;
  plan.Address = address;
  // The prefixes here and below are matched with their case: "RUN:a.txt" fits none of them and
  // ends as OpenAddress, with the address to be confirmed.
  if (address.startsWith(QLatin1String("oxel:"))) {
    const HypertextAddressParts parts = SplitHypertextAddress(address);
    plan.Action = LinkAction::OpenHypertext;
    if (!parts.File.isEmpty()) plan.File = MapStoredPath(parts.File, documentFolder(viewer), viewer.CdFolder);
    // Without "|" the start page of the document shown, as stored links
    // have always been read.
    plan.Page = parts.HasPage ? HypertextPageIndex(parts.PageText)
                              : (viewer.Document ? aeh::StartPageIndex(*viewer.Document) : -2);
    return plan;
  }
  for (const char* prefix : {"run:", "runm:", "save:"}) {
    if (!address.startsWith(QLatin1String(prefix))) continue;
    plan.File = commandFile(address.mid(static_cast<qsizetype>(qstrlen(prefix))), viewer);
    // The second letter tells "save:" from the two run forms, and the fourth character is 'm' in
    // "runm:" but ':' in "run:". A new prefix in the list must keep these tests true.
    if (prefix[1] == 'a') {
      plan.Action = LinkAction::SaveFileCopy;
    } else {
      plan.Action = LinkAction::RunFile;
      plan.Loading = prefix[3] == 'm';
      plan.Confirm = plan.File;
    }
    return plan;
  }
  if (address.startsWith(QLatin1String("prog:")) || address.startsWith(QLatin1String("dump:"))) {
    LinkPlan program = planProgram(address, viewer);
    // planProgram builds a plan of its own, so the address stored above has to be set again.
    program.Address = address;
    return program;
  }
  plan.Action = LinkAction::OpenAddress;
  if (!IsPlainWebAddress(address)) plan.Confirm = address;
  return plan;
}

bool IsProgramFile(const QString& file) {
  static const QStringList programs = {
      "exe", "com", "bat", "cmd", "pif", "scr", "msi", "cpl", "vbs", "vbe", "js", "jse", "wsf", "wsh", "hta",
      "ps1", "lnk", "reg", "jar", "sh", "bash", "csh", "ksh", "zsh", "fish", "py", "pyw", "pl", "rb", "php",
      "lua", "tcl", "run", "bin", "appimage", "desktop", "deb", "rpm", "elf", "out", "so", "command", "app"};
  // The part after the last dot counts, in lower case: "report.pdf.EXE" gives "exe".
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (programs.contains(suffix)) return true;
  // A file that this system would run as it is.
  const QFileInfo info(file);
  // isFile() is needed because folders on Unix-like systems normally carry the execute permission
  // too.
  return info.isFile() && info.isExecutable();
}

bool IsPlainWebAddress(const QString& address) {
  for (const char* scheme : {"http://", "https://", "mailto:", "ftp://"})
    if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}

QString DataExtension(const QString& address) {
  static const QStringList data = {"txt", "htm", "html", "xml", "csv", "ini", "rtf", "json", "log", "dat"};
  const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
  // Everything after the last dot must match: "prog:a.CSV" gives ".csv", but "prog:a.csv?1" gives
  // ".txt", as does an address without a dot.
  const QString suffix = dot < 0 ? QString() : address.mid(dot + 1).toLower();
  return QLatin1Char('.') + (data.contains(suffix) ? suffix : QStringLiteral("txt"));
}

QString ConfirmLinkText(const QString& target) {
  return QStringLiteral("Il collegamento vuole avviare:\r%1\rProcedere?").arg(target);
}

FileLinkPlan PlanFileLink(int runWithoutAsking, int openMode, const QString& program, const QString& fileName) {
  FileLinkPlan plan;
  auto run = [&] {
    plan.Action = FileLinkAction::Run;
    // Running without asking skips the choice of what to do, not the consent: a program or script
    // still fills Confirm when the byte is 1.
    if (IsProgramFile(fileName)) plan.Confirm = fileName;
  };
  if (runWithoutAsking == 1) {
    run();
    return plan;
  }
  // A byte other than 0 or 1 leaves the action at Nothing, whatever the open mode.
  if (runWithoutAsking != 0) return plan;
  switch (openMode) {
    case 1: plan.Action = FileLinkAction::Save; break;
    case 2: run(); break;
    case 3:
      // A program setting of blanks alone counts as none.
      if (program.trimmed().isEmpty()) {
        plan.Action = FileLinkAction::NoEditor;
      } else {
        plan.Action = FileLinkAction::RunWith;
        plan.Program = program;
      }
      break;
    default: plan.Action = FileLinkAction::Ask; break;
  }
  return plan;
}

QString NoEditorText() {
  return QStringLiteral("Dovresti definire l'editor in Windows, oppure in Quillory usando "
                        "\"Strumenti >Opzioni programma...\"");
}
