#include "dialogs/properties/widgets/dialog_parts.h"

#include "dialogs/properties/widgets/property_kit.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "foundation/widgets/spin_edit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

void AddOkCancelRow(PropertyForm& form, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel,
                    const std::function<void()>& onOk) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setObjectName(QStringLiteral("BOk"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Annulla"), &form);
  cancel->setObjectName(QStringLiteral("BAnnulla"));
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &form, [onOk] { onOk(); });
  QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { static_cast<QDialog&>(form).done(2); });
}

TQoSpinEdit* NamedSpin(QWidget* parent, const char* name, int value, int low, int high) {
  auto* s = new TQoSpinEdit(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->SetMinValue(low);
  s->SetMaxValue(high);
  s->SetValue(value);
  s->setMaximumWidth(80);
  return s;
}

void AddFormSheets(PropertyForm& form, QBoxLayout& layout, TAEHset* document, QTabWidget*& outer,
                   QTabWidget*& kinds, TWrapperPanel*& html) {
  outer = new QTabWidget(&form);
  outer->setObjectName(QStringLiteral("PageControl2"));
  layout.addWidget(outer, 1);
  kinds = new QTabWidget;
  kinds->setObjectName(QStringLiteral("PageControl1"));
  // The dialog is as wide as its kinds' tabs: the last ones ("Lista" and
  // "Combo box" of a field, "Salva su file" of a form start) would otherwise
  // stand behind the tab bar's scroll arrows, out of the author's sight.
  kinds->setUsesScrollButtons(false);
  outer->addTab(kinds, QStringLiteral("Proprietà"));
  html = new TWrapperPanel;
  html->SetMainAEHset(document);
  html->SetMask(QStringLiteral("*.mod_txt;"));
  html->Confirm = true;
  outer->addTab(html, QStringLiteral("Html"));
}
