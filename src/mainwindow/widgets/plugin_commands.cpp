#include "mainwindow/widgets/plugin_commands.h"

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/special_link_kinds.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/link_editing.h"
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

PluginCommands::PluginCommands(TInsiemeCornici& editor, TAEHset& document, PluginWindow window)
    : editor_(editor), document_(document), window_(std::move(window)) {}

QString PluginCommands::documentText(const std::string& bytes) const {
  return platform::toUnicode(bytes, aeh::CodePage(document_));
}

// --- lending the plug-ins to dialogs ------------------------------------------------------------

PluginTextLook PluginCommands::CaretLook() const {
  PluginTextLook look;
  TAEHTextAttributes* text = window_.Text();
  if (!text) return look;
  look.FontName = text->GetFontName();
  look.FontSize = text->GetSize();
  look.FontColor = static_cast<std::uint32_t>(text->GetColor());
  const std::uint8_t style = text->GetFontStyle();
  look.Bold = (style & 1) != 0;
  look.Italic = (style & 2) != 0;
  if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data()))
    look.Background = static_cast<std::uint32_t>(box->BackColor) & 0xFFFFFF;
  return look;
}

void PluginCommands::LendTextPlugins(TFbottoni& dialog) {
  dialog.TextPlugins = window_.TextPlugins ? *window_.TextPlugins : QStringList();
  dialog.SetPluginMenu(window_.TextPluginMenu());
  buttonDialog_ = &dialog;
}

TFbottoni* PluginCommands::ButtonDialog() const { return buttonDialog_.data(); }

void PluginCommands::LendImagePlugins(TFimmagini& chooser) {
  chooser.ImagePlugins.clear();
  QMenu* menu = window_.ObjectPluginMenu();
  const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>();
  const QStringList& plugins = *window_.ObjectPlugins;
  for (int i = 0; i < items.size() && 2 * i + 1 < plugins.size(); ++i)
    chooser.ImagePlugins.push_back({items.at(i)->text(), plugins.at(2 * i), plugins.at(2 * i + 1)});
  chooser.TextLook = [this] { return CaretLook(); };
  chooser.OnFindPlugins = [] { OpenWebPage(WebPage::Plugins); };
  chooser.ClipartAddress = WebPageAddress(WebPage::Clipart);
}

// --- running a plug-in ------------------------------------------------------------------------------

bool PluginCommands::replaceSelection(std::unique_ptr<TAEHoggetto> instance) {
  if (TAEHTextAttributes* text = window_.Text()) text->DeleteSelection();
  return window_.InsertAtCaret(std::move(instance));
}

std::optional<QString> PluginCommands::selection() {
  if (!editor_.ActiveControl) {
    window_.Refocus();
    return std::nullopt;
  }
  QString text;
  if (TAEHTextAttributes* attributes =
          qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) ? window_.Text() : nullptr) {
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
  if (ShowDebugPluginCall(program, own + PluginLookText(text, look))) {
    window_.Refocus();
    return;
  }
  TFeditImg window(&document_, window_.DialogParent);
  window.Mode = mode;
  window.Program = program;
  window.Parameters = own;
  window.Switches = PluginLookArguments(text, look);
  window.MainEditor = &editor_;
  window.InsertAtCaret = [this](std::unique_ptr<TAEHoggetto> instance) { return replaceSelection(std::move(instance)); };
  if (window_.RunExternal(window) == 1) window_.SetModified();
  window_.Refocus();
}

void PluginCommands::RunTextPlugin(int tag) {
  if (window_.HelpMode()) return;
  // While the form-button dialog is open the plug-in draws its button.
  if (buttonDialog_ && buttonDialog_->isVisible()) {
    buttonDialog_->RunImagePlugin(tag);
    return;
  }
  window_.Run(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(window_.TextPlugins, tag, program, own)) return;
    const std::optional<QString> text = selection();
    if (!text) return;
    if (text->isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      window_.Refocus();
      return;
    }
    runSelectionPlugin(2, program, own, *text);
  });
}

void PluginCommands::RunObjectPlugin(int tag) {
  if (window_.HelpMode()) return;
  window_.Run(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(window_.ObjectPlugins, tag, program, own)) return;
    const std::optional<QString> text = selection();
    if (!text) return;
    runSelectionPlugin(3, program, own, text->isEmpty() ? QString::fromLatin1(SampleText) : *text);
  });
}

void PluginCommands::RunImagePlugin(int tag) {
  if (window_.HelpMode()) return;
  window_.Run(PluginRun, [this, tag] {
    QString program, parameters;
    if (!pluginLines(window_.ImageEditPlugins, tag, program, parameters)) return;
    TMyyImage* picture = window_.PictureOfContext();
    TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
    TAEHoggetto* image = instance ? aeh::ObjectAt(document_, static_cast<int>(TOggettiHel::immagine),
                                                  instance->Record().i32(rec::instance::Picture))
                                  : nullptr;
    if (!image || image->IsDeleted()) return;
    if (ShowDebugPluginCall(program, parameters)) {
      window_.Refocus();
      return;
    }
    TFeditImg window(&document_, window_.DialogParent);
    window.Mode = 1;
    window.TargetInstance = instance;
    window.TargetImage = image;
    window.Program = program;
    window.Parameters = parameters;
    window.MainEditor = &editor_;
    if (window_.RunExternal(window) == 1) {
      aeh::SetModified(document_, true);
      window_.SetModified();
    }
    window_.Refocus();
  });
}

// --- link plug-ins ------------------------------------------------------------------------------

void PluginCommands::LinkPlugin(int tag) {
  if (window_.HelpMode()) return;
  const QString plugin = window_.LinkPlugins ? window_.LinkPlugins->value(tag) : QString();
  window_.Run(PluginRun, [this, plugin] {
    auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
    if (!editor_.ActiveControl) {
      window_.Refocus();
      return;
    }
    TAEHTextAttributes* attributes = box ? window_.Text() : nullptr;
    QString text;
    if (attributes) {
      try {
        text = documentText(attributes->GetSelText());
      } catch (...) {
        absorbFailure("a selection that cannot be read counts as none");
      }
    }
    QAction* linkButton = window_.LinkButton();
    const bool editing = linkButton && linkButton->isChecked();
    TAEHoggetto* current = attributes ? attributes->GetLinkTarget() : nullptr;
    // With the link button down and the caret on a plug-in link, the
    // command edits that link.
    if (text.isEmpty() && editing && isPluginLink(current)) text = QStringLiteral(".");
    if (text.isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      window_.Refocus();
      return;
    }
    bool edited = false;
    if (editing) {
      if (current) window_.Links->EditSpecialLink(current);
    } else if (!plugin.isEmpty()) {
      TAEHoggetto* link = window_.Links->EditPluginLink(nullptr, plugin, edited);
      if (edited && link) window_.Links->ApplyChosenLink(link);
    }
    if (edited && linkButton) linkButton->setChecked(!linkButton->isChecked());
    window_.Refocus();
  });
}

void PluginCommands::LinkPluginOnPicture(int tag) {
  if (window_.HelpMode()) return;
  QObject* active = editor_.ActiveControl.data();
  if (!active) {
    window_.Refocus();
    return;
  }
  if (qobject_cast<TAEHbox*>(active)) {
    LinkPlugin(tag);
    return;
  }
  const QString plugin = window_.LinkPlugins ? window_.LinkPlugins->value(tag) : QString();
  window_.Run(PluginRun, [this, plugin, active = QPointer<QObject>(active)] {
    try {
      if (auto* zone = qobject_cast<TMyyZona*>(active)) {
        if (TAEHoggetto* current = zone->LinkTarget()) {
          window_.Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          bool edited = false;
          TAEHoggetto* link = window_.Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) zone->SetLink(link);
        }
        if (TMyyImage* picture = zone->Picture()) picture->Refresh();
      } else if (QPointer<TMyyImage> picture = qobject_cast<TMyyImage*>(active)) {
        if (TAEHoggetto* current = picture->GetImageLink()) {
          window_.Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          // A picture in a text takes its link as a character of the text.
          if (TAEHbox* box = picture->ParentBox(); box && !box->SelectObjectView(picture)) return;
          bool edited = false;
          TAEHoggetto* link = window_.Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) window_.Links->ApplyChosenLink(link);
        }
        if (picture) picture->Refresh();
      }
    } catch (...) {
      absorbFailure("a plug-in link that could not be made leaves the picture as it was");
    }
    window_.Refocus();
  });
}
