/*
 * Runs the text, object, image and link plug-ins on what is active in the editor, and lends their
 * lists to the dialogs that offer them. A run looks up the plug-in by its number, collects the
 * selected text or the picture it works on, and opens a modal window that is given the program and
 * its parameters. Text and object plug-ins put their result in at the caret, image plug-ins work
 * on an existing picture, and link plug-ins go through the link editing service. Runs are refused
 * in help mode, and those not handed to the form-button dialog go through the window's RunCommand
 * under one shared rule.
 */
#include "mainwindow/widgets/plugin_commands.h"

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/object_commands.h"
#include "platform/code_page.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const SelectTextFirst = "Seleziona un blocco di testo.";
// What an object plug-in draws when nothing is selected.
const char* const SampleText = "TestTextPleaseDisregard";
constexpr CommandRules PluginRun{CommandGuard::Idle, false};

bool isPluginLink(const TAEHoggetto* link) {
  return IsSpecialLink(link, SpecialLinkSubtype::PluginLink);
}

// The plug-in's two lines; false when the number names none.
bool pluginLines(const QStringList* list, int tag, QString& program, QString& parameters) {
  if (!list || tag < 0 || 2 * tag + 1 >= list->size()) return false;
  program = list->at(2 * tag);
  parameters = list->at(2 * tag + 1);
  return true;
}

} // namespace

PluginCommands::PluginCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                               PluginWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

QString PluginCommands::documentText(const std::string& bytes) const {
  return platform::toUnicode(bytes, aeh::CodePage(document_));
}

// --- lending the plug-ins to dialogs ------------------------------------------------------------

PluginTextLook PluginCommands::CaretLook() const {
  // Without text attributes at the caret the caller gets this look with its default values.
  PluginTextLook look;
  TAEHTextAttributes* text = services_.Editing->Text();
  if (!text) return look;
  look.FontName = text->GetFontName();
  look.FontSize = text->GetSize();
  look.FontColor = static_cast<std::uint32_t>(text->GetColor());
  // Bit 1 is bold and bit 2 italic, so a style of 3 sets both; other bits are ignored.
  const std::uint8_t style = text->GetFontStyle();
  look.Bold = (style & 1) != 0;
  look.Italic = (style & 2) != 0;
  // Only a text box gives a background. The mask keeps the low 24 bits of its colour: 0xFF123456
  // becomes 0x123456.
  if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data()))
    look.Background = static_cast<std::uint32_t>(box->BackColor) & 0xFFFFFF;
  return look;
}

void PluginCommands::LendTextPlugins(TFbottoni& dialog) {
  dialog.TextPlugins = window_.TextPlugins ? *window_.TextPlugins : QStringList();
  dialog.SetPluginMenu(window_.TextPluginMenu ? *window_.TextPluginMenu : nullptr);
  // Remembered so that RunTextPlugin can hand its runs to this dialog while it is visible.
  buttonDialog_ = &dialog;
}

TFbottoni* PluginCommands::ButtonDialog() const { return buttonDialog_.data(); }

void PluginCommands::LendImagePlugins(TFimmagini& chooser) {
  // Emptied first, so lending to the same chooser again does not double the entries.
  chooser.ImagePlugins.clear();
  QMenu* menu = window_.ObjectPluginMenu ? *window_.ObjectPluginMenu : nullptr;
  const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>();
  const QStringList& plugins = *window_.ObjectPlugins;
  for (int i = 0; i < items.size() && 2 * i + 1 < plugins.size(); ++i)
    chooser.ImagePlugins.push_back({items.at(i)->text(), plugins.at(2 * i), plugins.at(2 * i + 1)});
  // The look is read when the chooser asks for it, not now. The callback holds this object, which
  // must therefore outlive its use.
  chooser.TextLook = [this] { return CaretLook(); };
  chooser.OnFindPlugins = [] { OpenWebPage(WebPage::Plugins); };
  chooser.ClipartAddress = WebPageAddress(WebPage::Clipart);
}

// --- running a plug-in ------------------------------------------------------------------------------

bool PluginCommands::replaceSelection(std::unique_ptr<TAEHoggetto> instance) {
  // An object plug-in runs without a selection too: its picture then goes
  // in at the caret, with nothing to replace.
  TAEHTextAttributes* text = services_.Editing->Text();
  // The selected text goes first, so that the picture is inserted where the text stood.
  if (text && text->Box.HasSelection) text->DeleteSelection();
  return services_.Inserting->AtCaret(std::move(instance));
}

// Has three outcomes that callers must tell apart. No value means that no control is active and
// the focus has already been given back, so the caller just returns. An empty text means that
// there is a control but nothing readable is selected in it. Otherwise it is the selection,
// converted from the document's code page.
std::optional<QString> PluginCommands::selection() {
  if (!editor_.ActiveControl) {
    services_.Window->Refocus();
    return std::nullopt;
  }
  QString text;
  // An active control that is not a text box, such as a picture, leaves the text empty.
  if (TAEHTextAttributes* attributes =
          qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) ? services_.Editing->Text() : nullptr) {
    try {
      text = documentText(attributes->GetSelText());
    } catch (...) {
      absorbFailure("a selection that cannot be read counts as none");
    }
  }
  return text;
}

void PluginCommands::runSelectionPlugin(int mode, const QString& program, const QString& own, const QString& text) {
  const PluginTextLook look = CaretLook();
  // When this returns true the run ends here, with no window opened and nothing changed. The look
  // is read once, so the call shown and the real one describe the same text.
  if (ShowDebugPluginCall(program, own + PluginLookText(text, look))) {
    services_.Window->Refocus();
    return;
  }
  TFeditImg window(&document_, services_.Window->DialogParent());
  // The mode is 2 for a text plug-in and 3 for an object plug-in; RunImagePlugin uses 1.
  window.Mode = mode;
  window.Program = program;
  window.Parameters = own;
  // The plug-in's own parameters and the switches made from the text and its look are handed over
  // separately.
  window.Switches = PluginLookArguments(text, look);
  window.MainEditor = &editor_;
  // The new instance is moved through to the insertion, so its ownership leaves the window here.
  window.InsertAtCaret = [this](std::unique_ptr<TAEHoggetto> instance) { return replaceSelection(std::move(instance)); };
  window.OnHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  // Only a result of 1 marks the session as modified.
  if (RunModalOrHook(services_.EditImageHook, window) == 1) services_.Session->SetModified(true);
  services_.Window->Refocus();
}

void PluginCommands::RunTextPlugin(int tag) {
  if (services_.Window->HelpMode()) return;
  // While the form-button dialog is open the plug-in draws its button.
  if (buttonDialog_ && buttonDialog_->isVisible()) {
    // This path does not pass through RunCommand, so the rule that the other runs obey does not
    // apply to it.
    buttonDialog_->RunImagePlugin(tag);
    return;
  }
  services_.Window->RunCommand(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(window_.TextPlugins, tag, program, own)) return;
    const std::optional<QString> text = selection();
    if (!text) return;
    // A text plug-in has nothing to draw without a selection, so the author is asked for one; an
    // object plug-in takes the sample text instead.
    if (text->isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      services_.Window->Refocus();
      return;
    }
    runSelectionPlugin(2, program, own, *text);
  });
}

void PluginCommands::RunObjectPlugin(int tag) {
  if (services_.Window->HelpMode()) return;
  services_.Window->RunCommand(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(window_.ObjectPlugins, tag, program, own)) return;
    const std::optional<QString> text = selection();
    if (!text) return;
    runSelectionPlugin(3, program, own, text->isEmpty() ? QString::fromLatin1(SampleText) : *text);
  });
}

void PluginCommands::RunImagePlugin(int tag) {
  if (services_.Window->HelpMode()) return;
  services_.Window->RunCommand(PluginRun, [this, tag] {
    QString program, parameters;
    if (!pluginLines(window_.ImageEditPlugins, tag, program, parameters)) return;
    // The picture's instance names its image by index, and the image is the object to be edited. A
    // missing picture, a missing instance or a deleted image ends the run before a window opens.
    TMyyImage* picture = services_.Objects->PictureOfContext();
    TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
    TAEHoggetto* image = instance ? aeh::ObjectAt(document_, static_cast<int>(TOggettiHel::immagine),
                                                  instance->Record().i32(rec::instance::Picture))
                                  : nullptr;
    if (!image || image->IsDeleted()) return;
    if (ShowDebugPluginCall(program, parameters)) {
      services_.Window->Refocus();
      return;
    }
    TFeditImg window(&document_, services_.Window->DialogParent());
    // The window is given the existing instance and image as its targets, so no insertion callback
    // is set, unlike in runSelectionPlugin.
    window.Mode = 1;
    window.TargetInstance = instance;
    window.TargetImage = image;
    window.Program = program;
    window.Parameters = parameters;
    window.MainEditor = &editor_;
    window.OnHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
    if (RunModalOrHook(services_.EditImageHook, window) == 1) {
      // Both the document's own flag and the session's are set here.
      aeh::SetModified(document_, true);
      services_.Session->SetModified(true);
    }
    services_.Window->Refocus();
  });
}

// --- link plug-ins ------------------------------------------------------------------------------

void PluginCommands::LinkPlugin(int tag) {
  if (services_.Window->HelpMode()) return;
  // An unknown number gives an empty string. That stops a new link from being made further down,
  // but an existing link can still be edited.
  const QString plugin = window_.LinkPlugins ? window_.LinkPlugins->value(tag) : QString();
  services_.Window->RunCommand(PluginRun, [this, plugin] {
    auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
    if (!editor_.ActiveControl) {
      services_.Window->Refocus();
      return;
    }
    TAEHTextAttributes* attributes = box ? services_.Editing->Text() : nullptr;
    QString text;
    if (attributes) {
      try {
        text = documentText(attributes->GetSelText());
      } catch (...) {
        absorbFailure("a selection that cannot be read counts as none");
      }
    }
    QAction* linkButton = window_.LinkButton;
    const bool editing = linkButton && linkButton->isChecked();
    TAEHoggetto* current = attributes ? attributes->GetLinkTarget() : nullptr;
    // With the link button down and the caret on a plug-in link, the
    // command edits that link.
    if (text.isEmpty() && editing && isPluginLink(current)) text = QStringLiteral(".");
    if (text.isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      services_.Window->Refocus();
      return;
    }
    bool edited = false;
    if (editing) {
      if (current) services_.Links->EditSpecialLink(current);
    } else if (!plugin.isEmpty()) {
      // The null link asks for a new one. It is applied only when the call reports an edit and
      // returns a link, so a cancelled dialog changes nothing.
      TAEHoggetto* link = services_.Links->EditPluginLink(nullptr, plugin, edited);
      if (edited && link) services_.Links->ApplyChosenLink(link);
    }
    // Only the branch for a new link can set edited, so the button is left alone after an existing
    // link was edited.
    if (edited && linkButton) linkButton->setChecked(!linkButton->isChecked());
    services_.Window->Refocus();
  });
}

void PluginCommands::LinkPluginOnPicture(int tag) {
  if (services_.Window->HelpMode()) return;
  QObject* active = editor_.ActiveControl.data();
  if (!active) {
    services_.Window->Refocus();
    return;
  }
  // In a text box the link belongs to the selected text, so LinkPlugin takes over with its own
  // checks.
  if (qobject_cast<TAEHbox*>(active)) {
    LinkPlugin(tag);
    return;
  }
  const QString plugin = window_.LinkPlugins ? window_.LinkPlugins->value(tag) : QString();
  // The control is held by a guarded pointer. If it is destroyed before the command runs, both
  // casts give null and only the focus is given back.
  services_.Window->RunCommand(PluginRun, [this, plugin, active = QPointer<QObject>(active)] {
    try {
      if (auto* zone = qobject_cast<TMyyZona*>(active)) {
        if (TAEHoggetto* current = zone->LinkTarget()) {
          services_.Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          bool edited = false;
          TAEHoggetto* link = services_.Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) {
            // Kept in the picture's instance: a change of the picture.
            if (TMyyImage* picture = zone->Picture()) picture->RecordChangeStep();
            // The change step above is recorded while the zone still has its old link, so these
            // two must keep their order.
            zone->SetLink(link);
          }
        }
        if (TMyyImage* picture = zone->Picture()) picture->Refresh();
      } else if (QPointer<TMyyImage> picture = qobject_cast<TMyyImage*>(active)) {
        // A zone keeps its link itself, but a picture gets a new one through ApplyChosenLink. A
        // picture inside a text box must therefore be selected there first, and if that fails no
        // dialog opens.
        if (TAEHoggetto* current = picture->GetImageLink()) {
          services_.Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          // A picture in a text takes its link as a character of the text.
          if (TAEHbox* box = picture->ParentBox(); box && !box->SelectObjectView(picture)) return;
          bool edited = false;
          TAEHoggetto* link = services_.Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) services_.Links->ApplyChosenLink(link);
        }
        // The guarded pointer is tested again because the picture may have been destroyed while
        // its link was edited or applied.
        if (picture) picture->Refresh();
      }
    } catch (...) {
      absorbFailure("a plug-in link that could not be made leaves the picture as it was");
    }
    // Reached after a caught failure too, so the editor gets the focus back in that case as well.
    services_.Window->Refocus();
  });
}
