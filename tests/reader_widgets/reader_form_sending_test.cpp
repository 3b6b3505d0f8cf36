// A form sent from the reader's window, which shares the authoring window's
// form button: a name typed into the field, the button clicked, and what a
// loopback server took and the reader was shown.

#include "reader_fixture.h"

#include "../editor_senders/loopback_peers.h"
#include "editor/senders/web_thread.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "platform/message_box.h"
#include "sending_form.h"

#include <QPushButton>

namespace {

using namespace reader_testing;

class ReaderFormSendingTest : public ReaderFixture {
 protected:
  // The timeout is a static shared by the whole process, so it is put back here, which also
  // happens when a failed ASSERT leaves the test early.
  ~ReaderFormSendingTest() override { TQoWebThread::TransferTimeoutMs = savedTimeout_; }

  // The window open on a hypertext whose start page holds the form.
  std::unique_ptr<TMainForm> openForm(const QString& address) {
    // The shape callback runs inside hypertext(), before the file is saved, so the form and its
    // address are already in the publication the window opens.
    auto form = start({hypertext(QStringLiteral("modulo.aeh"), 1,
                                 [&](TAEHset& doc) { sendingform::addPostForm(doc, address.toStdString()); })});
    EXPECT_TRUE(form->Editor->ReadOnly);
    const QList<TMyyEdit*> edits = form->Editor->findChildren<TMyyEdit*>();
    const QList<TMyyButton*> buttons = form->Editor->findChildren<TMyyButton*>();
    // Any count other than one leaves the pointer null, and the test's ASSERT_TRUE stops before
    // typing or clicking.
    field = edits.size() == 1 ? edits.front()->InnerEdit : nullptr;
    button = buttons.size() == 1 ? buttons.front()->InnerButton : nullptr;
    return form;
  }

  // Both point into the window openForm() returned last and are set again for each case.
  QLineEdit* field = nullptr;
  QPushButton* button = nullptr;

 private:
  int savedTimeout_ = TQoWebThread::TransferTimeoutMs;
};

} // namespace

TEST_F(ReaderFormSendingTest, TheFieldsReachTheServerAndTheAnswerOrTheSilenceIsShown) {
  struct Case {
    const char* what;
    bool silent;
    QString shown;  // %1: the address
  };
  for (const Case& c : {Case{"an answer", false, QStringLiteral("%1 [200]")},
                        Case{"a silent server", true,
                             QStringLiteral("Il server non ha risposto: l'invio a %1 è stato interrotto.")}}) {
    SCOPED_TRACE(c.what);
    // A box left from the previous case would end the wait below at once.
    script.clear();
    // Two seconds let the silent case give up well within the 30-second wait for a box.
    TQoWebThread::TransferTimeoutMs = 2000;
    peers::HttpServer server;
    server.silent = c.silent;
    const QString address = server.address(QStringLiteral("/invia"));
    auto form = openForm(address);
    ASSERT_TRUE(field && button);
    sendingform::typeInto(field, QStringLiteral("Niccolò"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 30000));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    // "ò" is U+00F2, sent as the single byte F2; in UTF-8 it would be %C3%B2.
    EXPECT_EQ(server.requests[0].body, QByteArray("nome=Niccol%F2"));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, c.shown.arg(address));
    form->close();
  }
}
