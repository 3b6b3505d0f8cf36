// Plug-in programs: the declarations read once at creation into the window's
// lists and menus, and the items that run a plug-in on the selected text, a
// picture or a link through the external-program window (TFeditImg).
//
// A text or object plug-in is told what to draw by switches after its own
// parameters ("/Icaption=", "/Ifont=", ...). They reach the program as
// arguments of their own, so the author's text (quotes, blanks and all)
// is never split or read by a shell; "debug" shows them as a command line
// writes them.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/plugin_declarations.h"
#include "mainwindow/web_pages.h"

#include <QMenu>
#include <QToolButton>

namespace {

const char* const SelectTextFirst = "Seleziona un blocco di testo.";
// What an object plug-in draws when nothing is selected.
const char* const SampleText = "TestTextPleaseDisregard";
constexpr CommandRules PluginRun{CommandGuard::Idle, false};

bool isPluginLink(const TAEHoggetto* link) {
  return link && link->Kind() == TOggettiHel::speclink && link->Subtype() == rec::speclink::Plugin;
}

int tagOf(const QAction* item) { return item ? item->data().toInt() : -1; }

// An item of a plug-in; data is its number among the plug-ins of its kind.
QAction* addPluginItem(QMenu* menu, const QString& caption, int tag) {
  QAction* item = menu->addAction(caption);
  item->setData(tag);
  return item;
}

} // namespace

// --- the declarations -----------------------------------------------------------------------------

QString TMainForm::ReadPluginValue(const QString& KindAndName, const QString& ValueName) const {
  return ReadPluginSetting(KindAndName, ValueName);
}

void TMainForm::BuildPluginMenus() {
  PluginText1 = Inserisci1->findChild<QMenu*>(QStringLiteral("PluginText1"));
  PluginObj1 = Inserisci1->findChild<QMenu*>(QStringLiteral("PluginObj1"));
  Pluginlink1 = Inserisci1->findChild<QMenu*>(QStringLiteral("Pluginlink1"));
  PluginImg1 = Immagine2->findChild<QMenu*>(QStringLiteral("PluginImg1"));
  PluginImg2 = PopupMenuImmagine->findChild<QMenu*>(QStringLiteral("PluginImg2"));
  if (!Pluginlink2) {
    // One submenu that the picture, zone and text menus all show.
    Pluginlink2 = new QMenu(QStringLiteral("(plugin) Collegamento a..."), this);
    Pluginlink2->setObjectName(QStringLiteral("Pluginlink2"));
    QAction* find = makeCommandItem(commandEntry(MainCommand::FindLinkPlugins), Pluginlink2, "FPluginlink2");
    commands_.at(static_cast<std::size_t>(MainCommand::FindLinkPlugins)).Items << find;
    Pluginlink2->addAction(find);
    // The picture menus hold it before their quick special-link menu.
    for (QMenu* menu : {Immagine2, PopupMenuImmagine})
      menu->insertMenu(Collegamentospecialevelocea5->menuAction(), Pluginlink2);
    PopupMenuZona->insertMenu(PopupMenuZona->findChild<QAction*>(QStringLiteral("Linkproperties2")), Pluginlink2);
    for (QMenu* menu : {PopupMenuCorniceUnica, PopupMenuCorniceFiglia, PopupMenuTabella, PopupSpecLink, PopupGenLink})
      menu->addMenu(Pluginlink2);
  }
  auto dropDown = [this](const char* button, QMenu* menu) {
    for (QToolButton* b : findChildren<QToolButton*>(QString::fromLatin1(button))) {
      b->setMenu(menu);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
  };
  auto makeMenu = [this](QMenu*& menu, const char* name) {
    if (menu) return;
    menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
  };

  const auto text = ReadPluginDeclarations(PluginKind::Text);
  if (!text.empty()) makeMenu(FTextPluginMenu, "FTextPluginMenu");
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const PluginDeclaration& plugin = text[static_cast<std::size_t>(i)];
    for (QMenu* menu : {FTextPluginMenu, PluginText1}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      connect(item, &QAction::triggered, this, [this, item] { RunTextPlugin(item); });
    }
    FTextPlugins << plugin.Program << plugin.Parameters;
  }
  if (FTextPluginMenu) dropDown("BPluginText", FTextPluginMenu);

  const auto images = ReadPluginDeclarations(PluginKind::Image);
  if (!images.empty()) makeMenu(FImageEditPluginMenu, "FImageEditPluginMenu");
  for (int i = 0; i < static_cast<int>(images.size()); ++i) {
    const PluginDeclaration& plugin = images[static_cast<std::size_t>(i)];
    for (QMenu* menu : {FImageEditPluginMenu, PluginImg1, PluginImg2}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      connect(item, &QAction::triggered, this, [this, item] { RunImagePlugin(item); });
    }
    FImageEditPlugins << plugin.Program << plugin.Parameters;
  }
  if (FImageEditPluginMenu) dropDown("BPluginImg", FImageEditPluginMenu);

  const auto objects = ReadPluginDeclarations(PluginKind::Object);
  if (!objects.empty()) {
    makeMenu(FObjectPluginMenu, "FObjectPluginMenu");
    makeMenu(FImagePluginMenu, "FImagePluginMenu");
  }
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
    const PluginDeclaration& plugin = objects[static_cast<std::size_t>(i)];
    for (QMenu* menu : {FObjectPluginMenu, PluginObj1}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      connect(item, &QAction::triggered, this, [this, item] { RunObjectPlugin(item); });
    }
    addPluginItem(FImagePluginMenu, plugin.Caption, i);
    FImagePlugins << plugin.Program << plugin.Parameters;
  }
  if (FObjectPluginMenu) dropDown("BPluginObj", FObjectPluginMenu);

  const auto htmlPost = ReadPluginDeclarations(PluginKind::HtmlPost);
  if (!htmlPost.empty()) makeMenu(FHtmlPostPluginMenu, "FHtmlPostPluginMenu");
  for (int i = 0; i < static_cast<int>(htmlPost.size()); ++i) {
    const PluginDeclaration& plugin = htmlPost[static_cast<std::size_t>(i)];
    addPluginItem(FHtmlPostPluginMenu, plugin.Caption, i);
    FHtmlPostPlugins << plugin.Program << plugin.Parameters << plugin.Kind;
  }

  const auto links = ReadPluginDeclarations(PluginKind::Link);
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    const PluginDeclaration& plugin = links[static_cast<std::size_t>(i)];
    QAction* item = addPluginItem(Pluginlink1, plugin.Caption, i);
    connect(item, &QAction::triggered, this, [this, item] { LinkPluginClick(item); });
    item = addPluginItem(Pluginlink2, plugin.Caption, i);
    connect(item, &QAction::triggered, this, [this, item] { LinkPluginImageClick(item); });
    FLinkPlugins << plugin.Key;
  }
  updateCommandStatus();
}

void TMainForm::FPluginImg1Click() { OpenWebPage(WebPage::Plugins); }

void TMainForm::PluginButtonClick(const char* Button) {
  for (QToolButton* button : findChildren<QToolButton*>(QString::fromLatin1(Button)))
    if (button->isVisible() && button->menu()) button->showMenu();
}

// --- lending the plug-ins to dialogs ------------------------------------------------------------

PluginTextLook TMainForm::CaretLook() const {
  PluginTextLook look;
  TAEHTextAttributes* text = Editing->Text();
  if (!text) return look;
  look.FontName = text->GetFontName();
  look.FontSize = text->GetSize();
  look.FontColor = static_cast<std::uint32_t>(text->GetColor());
  const std::uint8_t style = text->GetFontStyle();
  look.Bold = (style & 1) != 0;
  look.Italic = (style & 2) != 0;
  if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data()))
    look.Background = static_cast<std::uint32_t>(box->BackColor) & 0xFFFFFF;
  return look;
}

void TMainForm::LendTextPlugins(TFbottoni& Dialog) {
  Dialog.TextPlugins = FTextPlugins;
  Dialog.SetPluginMenu(FTextPluginMenu);
  FButtonDialog = &Dialog;
}

void TMainForm::LendImagePlugins(TFimmagini& Chooser) {
  Chooser.ImagePlugins.clear();
  const QList<QAction*> items = FImagePluginMenu ? FImagePluginMenu->actions() : QList<QAction*>();
  for (int i = 0; i < items.size() && 2 * i + 1 < FImagePlugins.size(); ++i)
    Chooser.ImagePlugins.push_back({items.at(i)->text(), FImagePlugins.at(2 * i), FImagePlugins.at(2 * i + 1)});
  Chooser.TextLook = [this] { return CaretLook(); };
  Chooser.OnFindPlugins = [] { OpenWebPage(WebPage::Plugins); };
}

// --- running a plug-in ------------------------------------------------------------------------------

bool TMainForm::replaceSelection(std::unique_ptr<TAEHoggetto> Instance) {
  if (TAEHTextAttributes* text = Editing->Text()) text->DeleteSelection();
  return insertAtCaret(std::move(Instance));
}

namespace {

// The plug-in's two lines; false when the item names none.
bool pluginLines(const QStringList& list, int tag, QString& program, QString& parameters) {
  if (tag < 0 || 2 * tag + 1 >= list.size()) return false;
  program = list.at(2 * tag);
  parameters = list.at(2 * tag + 1);
  return true;
}

} // namespace

std::optional<QString> TMainForm::pluginSelection() {
  if (!Editor->ActiveControl) {
    refocus();
    return std::nullopt;
  }
  QString text;
  if (TAEHTextAttributes* attributes =
          qobject_cast<TAEHbox*>(Editor->ActiveControl.data()) ? Editing->Text() : nullptr) {
    try {
      text = documentText(attributes->GetSelText());
    } catch (...) {
      absorbFailure("a selection that cannot be read counts as none");
    }
  }
  return text;
}

void TMainForm::runSelectionPlugin(int Mode, const QString& Program, const QString& Own, const QString& Text) {
  const PluginTextLook look = CaretLook();
  if (ShowDebugPluginCall(Program, Own + PluginLookText(Text, look))) {
    refocus();
    return;
  }
  TFeditImg window(mainAEHset, this);
  window.Mode = Mode;
  window.Program = Program;
  window.Parameters = Own;
  window.Switches = PluginLookArguments(Text, look);
  window.MainEditor = Editor;
  window.InsertAtCaret = [this](std::unique_ptr<TAEHoggetto> instance) { return replaceSelection(std::move(instance)); };
  if ((EditImageHook ? EditImageHook(window) : window.exec()) == 1) SetModified(true);
  refocus();
}

void TMainForm::RunTextPlugin(QAction* Sender) {
  if (FHelpMode) return;
  const int tag = tagOf(Sender);
  // While the form-button dialog is open the plug-in draws its button.
  if (FButtonDialog && FButtonDialog->isVisible()) {
    FButtonDialog->RunImagePlugin(tag);
    return;
  }
  command(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(FTextPlugins, tag, program, own)) return;
    const std::optional<QString> text = pluginSelection();
    if (!text) return;
    if (text->isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      refocus();
      return;
    }
    runSelectionPlugin(2, program, own, *text);
  });
}

void TMainForm::RunObjectPlugin(QAction* Sender) {
  if (FHelpMode) return;
  const int tag = tagOf(Sender);
  command(PluginRun, [this, tag] {
    QString program, own;
    if (!pluginLines(FImagePlugins, tag, program, own)) return;
    const std::optional<QString> text = pluginSelection();
    if (!text) return;
    runSelectionPlugin(3, program, own, text->isEmpty() ? QString::fromLatin1(SampleText) : *text);
  });
}

void TMainForm::RunImagePlugin(QAction* Sender) {
  if (FHelpMode) return;
  const int tag = tagOf(Sender);
  command(PluginRun, [this, tag] {
    QString program, parameters;
    if (!pluginLines(FImageEditPlugins, tag, program, parameters)) return;
    TMyyImage* picture = Objects->PictureOfContext();
    TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
    TAEHoggetto* image = instance ? aeh::ObjectAt(*mainAEHset, static_cast<int>(TOggettiHel::immagine),
                                                         instance->Record().i32(rec::instance::Picture))
                                  : nullptr;
    if (!image || image->IsDeleted()) return;
    if (ShowDebugPluginCall(program, parameters)) {
      refocus();
      return;
    }
    TFeditImg window(mainAEHset, this);
    window.Mode = 1;
    window.TargetInstance = instance;
    window.TargetImage = image;
    window.Program = program;
    window.Parameters = parameters;
    window.MainEditor = Editor;
    if ((EditImageHook ? EditImageHook(window) : window.exec()) == 1) {
      aeh::SetModified(*mainAEHset, true);
      SetModified(true);
    }
    refocus();
  });
}

// --- link plug-ins ------------------------------------------------------------------------------

void TMainForm::LinkPluginClick(QAction* Sender) {
  if (FHelpMode) return;
  const QString plugin = FLinkPlugins.value(tagOf(Sender));
  command(PluginRun, [this, plugin] {
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    if (!Editor->ActiveControl) {
      refocus();
      return;
    }
    TAEHTextAttributes* attributes = box ? Editing->Text() : nullptr;
    QString text;
    if (attributes) {
      try {
        text = documentText(attributes->GetSelText());
      } catch (...) {
        absorbFailure("a selection that cannot be read counts as none");
      }
    }
    const bool editing = LinkButton && LinkButton->isChecked();
    TAEHoggetto* current = attributes ? attributes->GetLinkTarget() : nullptr;
    // With the link button down and the caret on a plug-in link, the
    // command edits that link.
    if (text.isEmpty() && editing && isPluginLink(current)) text = QStringLiteral(".");
    if (text.isEmpty()) {
      MsgInfo(QString::fromUtf8(SelectTextFirst));
      refocus();
      return;
    }
    bool edited = false;
    if (editing) {
      if (current) Links->EditSpecialLink(current);
    } else if (!plugin.isEmpty()) {
      TAEHoggetto* link = Links->EditPluginLink(nullptr, plugin, edited);
      if (edited && link) Links->ApplyChosenLink(link);
    }
    if (edited && LinkButton) LinkButton->setChecked(!LinkButton->isChecked());
    refocus();
  });
}

void TMainForm::LinkPluginImageClick(QAction* Sender) {
  if (FHelpMode) return;
  QObject* active = Editor->ActiveControl.data();
  if (!active) {
    refocus();
    return;
  }
  if (qobject_cast<TAEHbox*>(active)) {
    LinkPluginClick(Sender);
    return;
  }
  const QString plugin = FLinkPlugins.value(tagOf(Sender));
  command(PluginRun, [this, plugin, active = QPointer<QObject>(active)] {
    try {
      if (auto* zone = qobject_cast<TMyyZona*>(active)) {
        if (TAEHoggetto* current = zone->LinkTarget()) {
          Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          bool edited = false;
          TAEHoggetto* link = Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) zone->SetLink(link);
        }
        if (TMyyImage* picture = zone->Picture()) picture->Refresh();
      } else if (QPointer<TMyyImage> picture = qobject_cast<TMyyImage*>(active)) {
        if (TAEHoggetto* current = picture->GetImageLink()) {
          Links->EditSpecialLink(current);
        } else if (!plugin.isEmpty()) {
          // A picture in a text takes its link as a character of the text.
          if (TAEHbox* box = picture->ParentBox(); box && !box->SelectObjectView(picture)) return;
          bool edited = false;
          TAEHoggetto* link = Links->EditPluginLink(nullptr, plugin, edited);
          if (edited && link) Links->ApplyChosenLink(link);
        }
        if (picture) picture->Refresh();
      }
    } catch (...) {
      absorbFailure("a plug-in link that could not be made leaves the picture as it was");
    }
    refocus();
  });
}
