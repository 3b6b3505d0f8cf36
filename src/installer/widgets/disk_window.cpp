/*
 * Builds the dialog in code and keeps a path field and a folder tree in step. The path field holds
 * the answer: a choice in the tree writes to it, and the tree is set from it on showing or through
 * SpeedButton2. The ways of closing meet in done, which puts the close question unless OkPressed
 * was set first.
 */
#include "installer/widgets/disk_window.h"

#include "foundation/messages_and_shell.h"
#include "foundation/widgets/dir_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfDisk::TfDisk(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fDisk"));
  setWindowTitle(QStringLiteral("Inserisci il prossimo disco"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(400, 240);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setText(QStringLiteral("v"));
  QoDirTree1 = new TQoDirTree(this);
  QoDirTree1->setObjectName(QStringLiteral("QoDirTree1"));
  Bok = new QPushButton(QStringLiteral("&Ok"), this);
  Bok->setObjectName(QStringLiteral("Bok"));
  Bok->setDefault(true);
  Button3 = new QPushButton(QStringLiteral("&Esci"), this);
  Button3->setObjectName(QStringLiteral("Button3"));

  auto* path = new QHBoxLayout;
  path->addWidget(Edit1, 1);
  path->addWidget(SpeedButton2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Bok);
  buttons->addWidget(Button3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(path);
  layout->addWidget(QoDirTree1, 1);
  layout->addLayout(buttons);

  QoDirTree1->OnChange = [this](QObject*) {
    const QString folder = QoDirTree1->GetDirectory();
    // An empty answer from the tree leaves the typed path alone.
    if (!folder.isEmpty())
      Edit1->setText(folder);
  };
  connect(QoDirTree1, &QTreeWidget::itemDoubleClicked, this, [this] { BokClick(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(Bok, &QPushButton::clicked, this, [this] { BokClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { reject(); });
}

void TfDisk::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfDisk::FormShow() {
  // The same dialog can be shown again for a later disk, so an earlier OK must not silence the
  // question this time.
  OkPressed = false;
  if (!Edit1->text().isEmpty())
    QoDirTree1->SetDirectory(Edit1->text());
}

void TfDisk::SpeedButton2Click() {
  if (!Edit1->text().isEmpty())
    QoDirTree1->SetDirectory(Edit1->text());
}

void TfDisk::BokClick() {
  // Must come before accept, which calls done and there FormCloseQuery.
  OkPressed = true;
  accept();
}

bool TfDisk::FormCloseQuery() {
  if (OkPressed)
    return true;
  if (MsgYesNo(QStringLiteral("In questo modo uscirai dall'installazione.\r\nSei sicuro?")) == platform::ResultYes && OnStopInstallation)
    OnStopInstallation();
  // The question decides only whether OnStopInstallation runs; the window closes on either answer.
  return true;
}

void TfDisk::done(int result) {
  // OkPressed survives only an accepted result, so Escape or Button3 reaches the question.
  if (result != Accepted)
    OkPressed = false;
  FormCloseQuery();
  QDialog::done(result);
}
