/*
 * Edits the raw HTML of an object's attribute block as plain text. LoadFromStream decodes the
 * block into the editor and SaveToStream encodes it back, both through the document given by
 * SetMainAEHset, so that has to be set before a load. The editor's own modified mark is the single
 * record of whether there is something to write.
 */
#include "dialogs/properties/widgets/wrapper_panel.h"

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_object.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TWrapperPanel::TWrapperPanel(QWidget* parent)
    : QWidget(parent), prompt_(new QLabel(this)), editor_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("WrapperPanel1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  prompt_->setWordWrap(true);
  layout->addWidget(prompt_);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::Monospace);
  editor_->setFont(fixed);
  layout->addWidget(editor_, 1);
}

void TWrapperPanel::SetPromptText(const QString& text) { prompt_->setText(text); }

void TWrapperPanel::LoadFromStream(const TAEHoggetto* object) {
  const QByteArray text = object ? AttrBlockText(object->AttrBlock()) : QByteArray();
  editor_->setPlainText(DocumentText(document_, std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
  editor_->document()->setModified(false);
}

bool TWrapperPanel::SaveToStream(TAEHoggetto& object) {
  if (!Modified()) return false;
  const std::string bytes = DocumentBytes(document_, editor_->toPlainText());
  // The old block is handed over with the new text, so that what precedes the text can be carried
  // into the new block.
  object.SetAttrBlock(AttrBlockWithText(object.AttrBlock(), QByteArray::fromStdString(bytes)));
  editor_->document()->setModified(false);
  return true;
}

QString TWrapperPanel::GetHtmlText() const { return editor_->toPlainText(); }

void TWrapperPanel::SetHtmlText(const QString& text) {
  editor_->setPlainText(text);
  // Text set by code counts as a change, even if equal to the text loaded, so the next
  // SaveToStream writes it.
  editor_->document()->setModified(true);
}

bool TWrapperPanel::Modified() const { return editor_->document()->isModified(); }
