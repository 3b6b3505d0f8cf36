// The rules of the main window's commands: most run under the command guard
// and do nothing in help-viewer mode; the others are named here by the rules
// they run by.

#include "mainwindow/widgets/main_command_rules.h"

namespace {

constexpr CommandRules Guarded{CommandGuard::Ready, false};
constexpr CommandRules GuardedAlsoInHelp{CommandGuard::Ready, true};
constexpr CommandRules WhileBusy{CommandGuard::Idle, false};
constexpr CommandRules WhileBusyAlsoInHelp{CommandGuard::Idle, true};
constexpr CommandRules Anytime{CommandGuard::Free, true};
constexpr CommandRules FreeNotInHelp{CommandGuard::Free, false};

} // namespace

CommandRules rulesOf(MainCommand id) {
  using Id = MainCommand;
  switch (id) {
    // Under the command guard, also in help-viewer mode.
    case Id::FileNew: case Id::FileOpen: case Id::Print: case Id::PrintAll: case Id::PrinterSetup:
    case Id::PageMargins: case Id::Copy: case Id::FollowButtonLink: case Id::FloatingBack:
    case Id::KeywordSearchButton: case Id::KeywordSearch: case Id::SearchWithOperators: case Id::Search:
    case Id::RepeatSearchInPage: case Id::RepeatSearchInHypertext: case Id::CoverPage: case Id::SummaryPage:
    case Id::EmailOptions:
      return GuardedAlsoInHelp;
    // Keep the window busy (FIdle) while they run, without the command guard.
    case Id::PreviewPage: case Id::PreviewAll: case Id::ScriptNormal: case Id::Superscript: case Id::Subscript:
    case Id::AlignLeft: case Id::AlignCenter: case Id::AlignRight: case Id::Justify: case Id::Bullets:
    case Id::Numbers: case Id::DecreaseIndent: case Id::IncreaseIndent: case Id::Reformat:
    case Id::TableAddRowsColumns: case Id::InsertFormStart: case Id::EditMode: case Id::ReadOnlyMode:
    case Id::EditFrameAlone: case Id::PageTree: case Id::GoToHeader: case Id::GoToFooter: case Id::NoHeader:
    case Id::NoFooter: case Id::NextSlide: case Id::PageKeywords: case Id::InsertIndex: case Id::ShowRemarks:
    case Id::ExportOptions: case Id::ExportOptionsPreview: case Id::BrowserOptions: case Id::QuickPresentation:
    case Id::PublishFtp: case Id::PublishFtpPage: case Id::FtpTransferDocument: case Id::FtpGeneric:
    case Id::FtpConfigurations:
      return WhileBusy;
    // The same, also in help-viewer mode.
    case Id::CopyPageBackground: case Id::Bold: case Id::Italic: case Id::SaveImageAs: case Id::ShowFrames:
    case Id::ShowFramesItem: case Id::PrintFrame: case Id::ReloadPage: case Id::About:
      return WhileBusyAlsoInHelp;
    // Touch neither flag, and run in help-viewer mode too: closing asks its
    // own question, the selections and properties of a context menu run
    // their own rules, the web pages and switches need none.
    case Id::FileExit: case Id::SelectBoxText: case Id::SelectActiveText: case Id::InputObjectProperties:
    case Id::ButtonProperties: case Id::SimpleObjectProperties: case Id::Debugger: case Id::HelpContents:
    case Id::HelpSearch: case Id::Forum: case Id::Help: case Id::OnlineHelp: case Id::OtherPrograms:
    case Id::ContactUs: case Id::DownloadImageEditing:
      return Anytime;
    // Touches neither flag, and does nothing in help-viewer mode.
    case Id::Examples:
      return FreeNotInHelp;
    // Every other command runs under the command guard, not in help-viewer
    // mode.
    default:
      return Guarded;
  }
}
