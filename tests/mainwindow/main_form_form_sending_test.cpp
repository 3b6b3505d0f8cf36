// A form sent from the authoring window as a reader would send it: the
// hypertext opened, F11 for read-only mode, a name typed into the field
// and the button clicked. A loopback server takes the POST; the user is
// shown its status, or that it never answered, while the window goes on
// taking keys.

#include "editor/senders/web_thread.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "loopback_peers.h"
#include "main_form_fixture.h"
#include "platform/message_box.h"
#include "sending_form.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace main_form_testing;
using sendingform::typeInto;

class FormSendingTest : public MainFormFixture {
 protected:
  ~FormSendingTest() override { TQoWebThread::TransferTimeoutMs = savedTimeout_; }

  // The hypertext with the form posting to address, open in the window and
  // switched to read-only mode with F11; nome and send found in it.
  std::unique_ptr<TMainForm> openForm(const QString& address) {
    const QString file = folder.filePath(QStringLiteral("modulo.aeh"));
    {
      const aeh::DocumentHandle docHandle = aeh::MakeDocument();
      TAEHset& doc = *docHandle;
      aeh::New(doc);
      pagefixtures::plainStyleZero(doc);
      sendingform::addPostForm(doc, address.toStdString());
      EXPECT_TRUE(aeh::SaveToFile(doc, file));
    }
    auto form = start({file});
    EXPECT_FALSE(form->Editor->ReadOnly);
    QTest::keyClick(form.get(), Qt::Key_F11);
    settle();
    EXPECT_TRUE(form->Editor->ReadOnly);
    const QList<TMyyEdit*> edits = form->Editor->findChildren<TMyyEdit*>();
    const QList<TMyyButton*> buttons = form->Editor->findChildren<TMyyButton*>();
    nome = edits.size() == 1 ? edits.front()->InnerEdit : nullptr;
    send = buttons.size() == 1 ? buttons.front()->InnerButton : nullptr;
    return form;
  }

  // The form's text field and button.
  QLineEdit* nome = nullptr;
  QPushButton* send = nullptr;

 private:
  int savedTimeout_ = TQoWebThread::TransferTimeoutMs;
};

} // namespace

TEST_F(FormSendingTest, TheFieldsReachTheServerAsFromABrowserAndTheStatusIsShown) {
  peers::HttpServer server;
  const QString address = server.address(QStringLiteral("/invia"));
  auto form = openForm(address);
  ASSERT_TRUE(nome && send);
  typeInto(nome, QStringLiteral("Niccolò"));
  ASSERT_EQ(nome->text(), QStringLiteral("Niccolò"));
  QTest::mouseClick(send, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 15000));

  // What Chromium posts from the exported page of this form.
  ASSERT_EQ(server.requests.size(), 1);
  const peers::HttpRequest& request = server.requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/invia");
  EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body, QByteArray("nome=Niccol%F2"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(script.boxes()[0].text, address + QStringLiteral(" [200]"));
}

TEST_F(FormSendingTest, ASilentServerIsReportedAndTheWindowTakesKeysMeanwhile) {
  TQoWebThread::TransferTimeoutMs = 2000;
  peers::HttpServer server;
  server.silent = true;
  const QString address = server.address(QStringLiteral("/invia"));
  auto form = openForm(address);
  ASSERT_TRUE(nome && send);
  typeInto(nome, QStringLiteral("Anna"));
  QTest::mouseClick(send, Qt::LeftButton);
  // The click came back at once: nothing was waited for.
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 15000));
  // While the server keeps the request, the window takes keys.
  typeInto(nome, QStringLiteral(" Maria"));
  EXPECT_EQ(nome->text(), QStringLiteral("Anna Maria"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 30000));
  EXPECT_EQ(server.requests[0].body, QByteArray("nome=Anna"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Il server non ha risposto: l'invio a ") + address + QStringLiteral(" è stato interrotto."));
}

// The clipboard and undo keys typed in a field of the form tried in
// read-only mode act on the field, as in the reader: the window took them
// for the editor, which has nothing to paste into there, so Ctrl+V pasted
// nothing and Ctrl+C left the clipboard as it was.
TEST_F(FormSendingTest, TheClipboardKeysInAFieldActOnItsText) {
  auto form = openForm(QStringLiteral("http://127.0.0.1:9/invia"));
  ASSERT_TRUE(nome);
  QApplication::clipboard()->setText(QStringLiteral("Niccolò"));
  typeInto(nome, QStringLiteral("Anna "));
  ASSERT_TRUE(nome->hasFocus());
  QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(nome->text(), QStringLiteral("Anna Niccolò"));
  nome->setSelection(0, 4);
  QTest::keyClick(nome, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Anna"));
  QTest::keyClick(nome, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(nome->text(), QStringLiteral(" Niccolò"));
  QTest::keyClick(nome, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(nome->text(), QStringLiteral("Anna Niccolò"));
  EXPECT_TRUE(script.boxes().empty());
}
