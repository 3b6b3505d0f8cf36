// Form buttons on a page: what a submit button sends for each method (to a
// loopback HTTP server, a loopback SMTP server, the desktop, a file), what
// the reset buttons do, the e-mail settings dialog, and the markers.

#include "../editor_senders/loopback_peers.h"
#include "document/document_access.h"
#include "document/link_value.h"
#include "document/short_object_value.h"
#include "editor/senders/curl_library.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/option_store.h"
#include "foundation/program_role.h"
#include "object_view_fixtures.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using namespace viewfx;

// Where button() writes a button's text in its record. A named submit button also sends this text
// as its value: name "go" with text "Vai" ends the query with go=Vai.
constexpr int Caption = 97;

// Replaces the desktop and the dialogs of a submission while it lives.
class FakeSending {
 public:
  // The current services are copied before any is replaced, so the destructor can put them back.
  // The replacements capture this object's address, so it must stay where it is while a form may
  // still be sent.
  FakeSending() : saved_(FormSending()) {
    FormSending().OpenAddress = [this](const QString& address) {
      opened.push_back(address);
      return openResult;
    };
    // Plays the settings dialog. An empty settingsSender answers false, as a cancelled dialog;
    // otherwise the sender is stored in the email1 option before answering true. The smtp1 option
    // is not touched, so a test that needs a server writes it itself.
    FormSending().AskEmailSettings = [this] {
      ++settingsAsked;
      if (settingsSender.isEmpty()) return false;
      WriteOption(QStringLiteral("email1"), settingsSender);
      return true;
    };
    FormSending().AskTextFile = [this](const QString& title) {
      fileTitles.push_back(title);
      return textFile;
    };
  }
  // Without this the global services would keep lambdas pointing into a destroyed object, and the
  // next submission would run them.
  ~FakeSending() { FormSending() = saved_; }

  // The addresses handed to the desktop, in order of arrival. Nothing empties the list between two
  // submissions of one test, so tests that count from zero clear it themselves.
  std::vector<QString> opened;
  // What the pretended desktop answers; false makes the submission end in the error box, although
  // the address has been recorded.
  bool openResult = true;
  int settingsAsked = 0;
  QString settingsSender;  // empty: the dialog is cancelled
  std::vector<QString> fileTitles;
  // The path given back as the user's choice; the form is then really written there.
  QString textFile;

 private:
  // The services in force before this object was made.
  FormSendServices saved_;
};

// Tests build a form from document objects in page order, the form start first, then show them
// with showForm. A view's index for viewAt therefore counts the form start as 0, the first field
// as 1, and so on.
class FormButtonTest : public ViewPageTest {
 protected:
  // The method number picks the way out that the tests below expect: 1 opens an address with a
  // query, 2 posts, 4 mails, 5 saves a text file. The action goes with it: an address, a recipient
  // or, for 5, the title of the file dialog.
  TAEHoggetto* formStart(int method, const std::string& action) {
    TAEHoggetto* form = formField(doc, method, {}, TOggettiHel::inizioForm);
    form->Record().setStr(rec::field::Name, 255, action);  // the action holds up to 255 characters
    return form;
  }
  // Subtypes 1 and 2 submit the form, 3 restores the stored values and 4 clears the fields.
  TAEHoggetto* button(int subtype, const std::string& name, const std::string& caption) {
    TAEHoggetto* b = formField(doc, subtype, name, TOggettiHel::bottoneCGI);
    b->Record().setStr(Caption, 79, caption);
    // With -1 the button has no picture and shows its caption on the inner push button; any test
    // that wants a picture overwrites this.
    b->Record().setI32(rec::field::ButtonPicture, -1);
    // With -1 the button leads to no page and so acts on its form. A page's reference here makes
    // it follow the link and leave the form alone.
    b->Record().setI32(rec::field::ButtonTarget, -1);
    return b;
  }
  TAEHoggetto* textField(const std::string& name, const std::string& first = {}) {
    TAEHoggetto* f = formField(doc, 1, name);
    f->Record().setU8(rec::field::StatSize, 10);
    if (!first.empty()) {
      // The flag tells that a first text is stored. It is set only along with the text, so a field
      // made without one has nothing to restore and a reset button leaves it empty.
      f->Record().setU8(rec::field::StatInitial, 1);
      f->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, first);
    }
    return f;
  }
  std::string m(const TAEHoggetto* object) { return marker(object->GetRef()); }
  // Shows the objects in one paragraph and gives the button's view.
  TMyyButton* showForm(const std::vector<const TAEHoggetto*>& objects) {
    // The order of the objects becomes the order of the views. The result is the first button on
    // the page; with several buttons, take each one through viewAt.
    std::string text;
    for (const TAEHoggetto* object : objects) text += m(object) + " ";
    show(page(text));
    return firstView<TMyyButton>(box);
  }
  // The view of the index-th object of the page shown (the page instance
  // holds copies of the document's objects, each with its view).
  template <class View>
  View* viewAt(std::size_t index) {
    // The views are collected anew at each call, so the result fits the page now shown. It is null
    // both for an index past the end and for a view of another class, so one null check covers the
    // two.
    const std::vector<TMyyVisual*> views = viewsIn(box);
    return index < views.size() ? qobject_cast<View*>(views[index]) : nullptr;
  }

  // A member of the fixture, so every test starts with fresh records and the real services are
  // back when it ends.
  FakeSending sending;
};

// Checks what goes into the query. An empty text field is sent as "e=", the unticked box "c" is
// left out although it has a value, and the ticked radio button gives "r=si". A space becomes %20
// here, while a POST writes it as +.
TEST_F(FormButtonTest, GetOpensTheAddressWithTheFieldsInReadModeOnly) {
  struct Case {
    const char* what;
    std::string buttonName, buttonValue;
    std::string expected;
  };
  // Each field's pair ends with "&", so an unnamed submit button leaves one at the end; a named
  // one adds its own pair last, with no "&" after it.
  for (const Case& c : {Case{"unnamed submit", "", "Invia", "http://a.it/cgi?q=a%20b&e=&r=si&"},
                        Case{"named submit", "go", "Vai", "http://a.it/cgi?q=a%20b&e=&r=si&go=Vai"}}) {
    // Both rounds share the fixture's list; without this the second would find the first round's
    // address in it.
    sending.opened.clear();
    TAEHoggetto* form = formStart(1, "http://a.it/cgi");
    TAEHoggetto* q = textField("q", "a b");
    TAEHoggetto* empty = textField("e");
    TAEHoggetto* unchecked = formField(doc, 7, "c");
    // StatChecked is not set here: the value "on" would show in the address if the box were sent
    // regardless of its tick.
    unchecked->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "on");
    TAEHoggetto* radio = formField(doc, 6, "r");
    radio->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "si");
    radio->Record().setU8(rec::field::StatChecked, 1);
    TAEHoggetto* reset = formField(doc, 11, "nessuno");  // contributes nothing
    TAEHoggetto* submit = button(1, c.buttonName, c.buttonValue);
    // The page is first shown for editing, and the same view is switched to reading below, so the
    // two presses differ in the mode alone.
    frameSet->SetReadOnly(false);
    TMyyButton* view = showForm({form, q, empty, unchecked, radio, reset, submit});
    ASSERT_NE(view, nullptr) << c.what;
    view->Press();
    EXPECT_TRUE(sending.opened.empty()) << c.what << ": edit mode sends nothing";
    frameSet->SetReadOnly(true);
    // Clicks the inner push button as a user would, where the press above calls the view directly:
    // both ways must lead to the sending.
    view->InnerButton->click();
    ASSERT_EQ(sending.opened.size(), 1u) << c.what;
    EXPECT_EQ(sending.opened[0], QString::fromStdString(c.expected)) << c.what;
  }
  EXPECT_TRUE(script.boxes().empty());
}

// A floating frame on the form's page is a frame, as its exported IFRAME
// is: the form goes without it (a browser never sends an IFRAME).
TEST_F(FormButtonTest, AFloatingFrameOnTheFormIsNotSent) {
  TAEHoggetto* form = formStart(1, "http://a.it/cgi");
  TAEHoggetto* q = textField("q", "a");
  // The frame has a name, so if it were treated as a field it would show up in the query under
  // "cornice".
  TAEHoggetto* frame = formField(doc, 18, "cornice");
  frame->Record().setI32(rec::field::StatFloatingPage, -1);
  TAEHoggetto* submit = button(1, "", "Invia");
  frameSet->SetReadOnly(true);
  TMyyButton* view = showForm({form, q, frame, submit});
  ASSERT_NE(view, nullptr);
  // Index 2 is the frame, after the form start and the text field. Without this check the test
  // would also pass if the frame had never been shown.
  ASSERT_NE(viewAt<TMyyFloating>(2), nullptr) << "the frame is shown on the page";
  view->InnerButton->click();
  ASSERT_EQ(sending.opened.size(), 1u);
  EXPECT_EQ(sending.opened[0], QStringLiteral("http://a.it/cgi?q=a&"));
}

// A list where several items may be chosen sends every chosen item under
// its name, as the exported page sends it from a browser; a single-choice
// list its one item.
TEST_F(FormButtonTest, AListWithSeveralChoicesSendsEveryChosenItem) {
  TAEHoggetto* form = formStart(1, "http://a.it/cgi");
  TAEHoggetto* many = formField(doc, 8, "gusti");
  // Each item takes three lines: the text shown, the value sent, and "X" if it is chosen or an
  // empty line if not. Here Fragola (fr) and Menta (me) are chosen and Limone (li) is not, hence
  // gusti=fr&gusti=me.
  many->SetContent(QByteArray("Fragola\nfr\nX\nLimone\nli\n\nMenta\nme\nX\n"));
  many->Record().setU8(rec::field::StatSize, 3);
  many->Record().setU8(rec::field::StatMultiple, 1);
  TAEHoggetto* one = formField(doc, 8, "cono");
  one->SetContent(QByteArray("Piccolo\np\nX\nGrande\ng\n\n"));
  one->Record().setU8(rec::field::StatSize, 2);
  TAEHoggetto* submit = button(1, "", "Invia");
  frameSet->SetReadOnly(true);
  TMyyButton* view = showForm({form, many, one, submit});
  ASSERT_NE(view, nullptr);
  view->Press();
  ASSERT_EQ(sending.opened.size(), 1u);
  EXPECT_EQ(sending.opened[0], QStringLiteral("http://a.it/cgi?gusti=fr&gusti=me&cono=p&"));
  auto* list = viewAt<TMyyListBox>(1);
  ASSERT_NE(list, nullptr);
  // Rows 0 and 2 are the two items chosen so far. With none left the list still sends its name
  // once, with an empty value, while the other list keeps its "p".
  list->FList->item(0)->setSelected(false);
  list->FList->item(2)->setSelected(false);
  view->Press();
  ASSERT_EQ(sending.opened.size(), 2u);
  EXPECT_EQ(sending.opened[1], QStringLiteral("http://a.it/cgi?gusti=&cono=p&")) << "nothing chosen";
}

// Also covers the tooltip, the undo caption and the double click of a text button.
TEST_F(FormButtonTest, TextButtonLooksAndSize) {
  TAEHoggetto* form = formStart(1, "x");
  TAEHoggetto* shortOne = button(1, "", "Ok");
  TAEHoggetto* longOne = button(3, "", "Cancella tutto & ricomincia");
  showForm({form, shortOne, longOne});
  auto* a = viewAt<TMyyButton>(1);
  auto* b = viewAt<TMyyButton>(2);
  ASSERT_TRUE(a && b);
  // Two characters would give (2 + 2) * 10 = 40 by the rule of the longer button, so 70 is a least
  // width.
  EXPECT_EQ(a->size(), QSize(70, 21));
  // The caption has 27 characters as stored, with its single "&": the doubled one of the inner
  // button does not count, and the width is 290.
  EXPECT_EQ(b->size(), QSize((27 + 2) * 10, 21));
  EXPECT_EQ(b->InnerButton->geometry(), b->rect());
  EXPECT_TRUE(b->InnerButton->isVisibleTo(b));
  // Qt takes a single "&" in a button's text as the mark of a shortcut key and hides it; doubled,
  // it is shown as one.
  EXPECT_EQ(b->InnerButton->text(), QStringLiteral("Cancella tutto && ricomincia"));
  EXPECT_TRUE(a->toolTip().isEmpty());
  // The inner button covers the whole view, so the mouse rests on it and the hint has to be there,
  // not on the view around it.
  EXPECT_FALSE(a->InnerButton->toolTip().isEmpty());
  EXPECT_TRUE(a->IsOpaque());
  EXPECT_EQ(a->UndoCaption, QStringLiteral("Modifica pulsante"));
  // A double click on the inner button asks for the button's properties.
  std::vector<QObject*> asked;
  frameSet->OnProperties = [&](QObject*, QObject* object) { asked.push_back(object); };
  // The inner button receives the double click, so the view has to pass it on for OnProperties to
  // be called, and exactly once.
  QTest::mouseDClick(a->InnerButton, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1u);
}

// A text button given a picture in its properties dialog hides its inner
// button, which the double click had focused: the page's text takes the
// focus back, so that the keys typed once the dialog is gone go there.
TEST_F(FormButtonTest, AButtonGivenAPictureLeavesTheFocusInItsText) {
  TAEHoggetto* form = formStart(1, "x");
  showForm({form, button(1, "", "Ok")});
  auto* view = viewAt<TMyyButton>(1);
  ASSERT_NE(view, nullptr);
  // Without the focus on the inner button first, the last check would hold even if hiding the
  // button did nothing about the focus.
  view->InnerButton->setFocus();
  ASSERT_TRUE(view->InnerButton->hasFocus());
  // Stands for the properties dialog: the button is hidden while another window is the active one,
  // so the focus must be settled for the moment the page's window comes back.
  QWidget dialog;
  dialog.show();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  // The change is made in the view's own DocObject, the page's copy, because that is what Refresh
  // shows; a change to the object made by button() would not be seen.
  view->DocObject->Record().setI32(rec::field::ButtonPicture, 0x05000001);
  view->Refresh();
  EXPECT_FALSE(view->InnerButton->isVisibleTo(view));
  dialog.hide();
  // Only with its window active again does the page's focus widget become the application's, which
  // is what the next line asks for.
  QApplication::setActiveWindow(frameSet.get());
  EXPECT_EQ(QApplication::focusWidget(), box);
}

TEST_F(FormButtonTest, ForbiddenAddressesAndFormsWithoutActionHandNothingOn) {
  // The first two schemes are refused before the desktop is asked, with the general error; the
  // empty action gets a message of its own. In all three cases nothing reaches OpenAddress.
  for (const char* action : {"file:///bin/sh", "smb://server/share", ""}) {
    script.clear();
    sending.opened.clear();
    TAEHoggetto* form = formStart(1, action);
    TAEHoggetto* q = textField("q", "/usr/bin/xterm");
    TAEHoggetto* submit = button(1, "", "Invia");
    frameSet->SetReadOnly(true);
    // The box is there as soon as Press returns, so no waiting is needed before counting it.
    showForm({form, q, submit})->Press();
    EXPECT_TRUE(sending.opened.empty()) << action;
    ASSERT_EQ(script.boxes().size(), 1u) << action;
    // A form without an action has nowhere to go, and says so: its button
    // did nothing at all.
    EXPECT_EQ(script.boxes()[0].text,
              *action ? QString::fromUtf8(CannotOpenMailOrBrowser)
                      : QStringLiteral("Il modulo non è stato inviato: non ha un indirizzo a cui inviarlo."));
  }
  // A desktop that cannot open the address: the error box.
  script.clear();
  // From here the address is acceptable and does reach the desktop, which turns it down. The frame
  // set is still in read mode from the loop.
  sending.openResult = false;
  TAEHoggetto* form = formStart(1, "www.a.it");
  TAEHoggetto* submit = button(1, "", "Invia");
  showForm({form, submit})->Press();
  ASSERT_EQ(sending.opened.size(), 1u);
  // An action without a scheme gets one in front, and the "?" is added even when the form has no
  // field to send.
  EXPECT_EQ(sending.opened[0], QStringLiteral("http://www.a.it?"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QString::fromUtf8(CannotOpenMailOrBrowser));
}

// A POST goes out as a browser posts the same form (its bytes as Chromium
// sent them from the exported page), to the whole action however long, and
// the user is shown the server's status, a failure's too.
TEST_F(FormButtonTest, PostReachesTheServerAsFromABrowserAndItsStatusIsShown) {
  // The status is only reported, not judged: 500 is shown in the same kind of box as 200.
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    script.clear();
    peers::HttpServer server;
    server.statusOf["POST"] = status;
    // Eighty extra letters make the path long; the comparison with the path the server received
    // would show any cut.
    const QString address = server.address(QStringLiteral("/moduli/iscrizione/") + QString(80, QLatin1Char('x')));
    TAEHoggetto* form = formStart(2, address.toStdString());
    // F2 is the letter's byte in the hypertext's code page. It is sent as that one byte, %F2, not
    // as the two bytes UTF-8 would need.
    TAEHoggetto* a = textField("nome", "Niccol\xF2 M.");
    TAEHoggetto* h = formField(doc, 5, "h");
    h->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "x&y");
    // A submit button of subtype 2; being named, it adds its own pair at the end of the body.
    TAEHoggetto* submit = button(2, "ok", "Vai");
    frameSet->SetReadOnly(true);
    showForm({form, a, h, submit})->Press();
    // The answer comes through the event loop after Press has returned. The status box closes the
    // exchange, so once it is there the request can be examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 15000));
    ASSERT_EQ(server.requests.size(), 1);
    const peers::HttpRequest& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    // The server sees only the path, so the expected text is the address without its scheme, host
    // and port.
    EXPECT_EQ(QString::fromLatin1(request.path), address.mid(address.indexOf(QStringLiteral("/moduli"))));
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    // In the body the space is written as +, the full stop stays as it is, and the "&" inside the
    // hidden field's value becomes %26 so that it does not start a new pair.
    EXPECT_EQ(request.body, QByteArray("nome=Niccol%F2+M.&h=x%26y&ok=Vai"));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, address + QStringLiteral(" [%1]").arg(status));
  }
}

// A field typed with letters the hypertext's code page lacks sends "?" in
// their place: the reader is told so before the form goes.
TEST_F(FormButtonTest, TypedLettersTheCodePageLacksAreToldBeforeSending) {
  peers::HttpServer server;
  TAEHoggetto* form = formStart(2, server.address(QStringLiteral("/modulo")).toStdString());
  TAEHoggetto* a = textField("citta");
  TAEHoggetto* submit = button(2, "", "Vai");
  frameSet->SetReadOnly(true);
  TMyyButton* view = showForm({form, a, submit});
  auto* edit = viewAt<TMyyEdit>(1);
  ASSERT_NE(edit, nullptr);
  // Of these four letters the code page holds the second and the third. The first and the last
  // become "?", escaped as %3F, which gives %3F%F3d%3F.
  edit->InnerEdit->setText(QStringLiteral("\u0141\u00F3d\u017A"));
  view->Press();
  // Two boxes are expected, the warning first and the server's status after it, so the wait is for
  // the second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.boxes().size() >= 2; }, 15000));
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests[0].body, QByteArray("citta=%3F%F3d%3F"));
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Alcuni caratteri scritti nel modulo non esistono nella codifica "
                                                   "dell'ipertesto: saranno inviati come \"?\"."));
  EXPECT_TRUE(script.boxes()[1].text.endsWith(QStringLiteral(" [200]")));
  // Letters the code page holds go as they are, without a word.
  script.clear();
  // The last letter is in the code page as the byte EC, so this time the status box is the only
  // one.
  edit->InnerEdit->setText(QStringLiteral("Forl\u00EC"));
  view->Press();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 15000));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.endsWith(QStringLiteral(" [200]")));
  // The same server object collects both posts, so the second one is at index 1.
  EXPECT_EQ(server.requests[1].body, QByteArray("citta=Forl%EC"));
}

TEST_F(FormButtonTest, MailReachesTheServerWithSubjectSenderAndBody) {
  peers::SmtpServer server;
  // The SMTP peer may be unable to run on this machine; the test is then skipped with the peer's
  // reason instead of failing.
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  // Only the last part of this path is expected in the subject, without the folders.
  aeh::SetAEHFileNameField(doc, QStringLiteral("/tmp/cartella/iscrizione.aeh"));
  // The option holds the server as host:port; the port is the one the peer is listening on.
  WriteOption(QStringLiteral("smtp1"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
  // The email1 option is left unset on purpose, so that the sending has to ask for the sender and
  // then use what the dialog stored.
  sending.settingsSender = QStringLiteral("mittente@example.com");
  TAEHoggetto* form = formStart(4, "mailto:ufficio@example.org");
  TAEHoggetto* h = formField(doc, 5, "h");
  h->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "1");
  TAEHoggetto* t = textField("t", "x=y");
  TAEHoggetto* submit = button(1, "", "Invia");
  frameSet->SetReadOnly(true);
  showForm({form, h, t, submit})->Press();
  // The sender was not set: the settings dialog came first.
  EXPECT_EQ(sending.settingsAsked, 1);
  // The mail travels after Press has returned, so its contents can be read only once the peer has
  // it.
  ASSERT_TRUE(server.waitForMails(1));
  const peers::Mail& mail = server.mails[0];
  EXPECT_EQ(mail.from, QStringLiteral("mittente@example.com"));
  // The "mailto:" of the action is not part of the recipient.
  EXPECT_EQ(mail.to, QStringList{QStringLiteral("ufficio@example.org")});
  EXPECT_EQ(mail.header(QStringLiteral("Subject")), QStringLiteral("Email from: (iscrizione.aeh)"));
  // The fields are joined by %0d, and a "=" inside a value is written %3d, so "x=y" cannot be
  // taken for another pair. The hidden field is sent too; the unnamed button adds nothing.
  EXPECT_EQ(mail.body(), QByteArray("h=1%0dt=x%3dy\r\n"));
  // Gives the event loop some time after the mail has arrived, so that a late message box would be
  // there to be noticed.
  QTest::qWait(50);
  EXPECT_TRUE(script.boxes().empty());
}

// A form sent from the preview is the reader's, not a change of the
// hypertext: the document is not marked changed, neither at once nor when
// the page is left, whether the mail went out or could not.
TEST_F(FormButtonTest, SendingAFormInThePreviewLeavesTheHypertextUnchanged) {
  peers::SmtpServer server;
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  aeh::SetAEHFileNameField(doc, QStringLiteral("/tmp/cartella/iscrizione.aeh"));
  WriteOption(QStringLiteral("email1"), QStringLiteral("mittente@example.com"));
  // The first round mails to the listening peer, the second to a port where nothing answers; both
  // outcomes must leave the document's marks alone.
  for (const bool reached : {true, false}) {
    script.clear();
    WriteOption(QStringLiteral("smtp1"),
                QStringLiteral("127.0.0.1:%1").arg(reached ? server.port() : peers::closedPort()));
    TAEHoggetto* other = page("altra pagina");
    TAEHoggetto* form = formStart(4, "ufficio@example.org");
    TAEHoggetto* t = textField("t", "x");
    TAEHoggetto* submit = button(1, "", "Invia");
    // The page is first shown for editing and then turned to reading, the way an author enters the
    // preview.
    frameSet->SetReadOnly(false);
    TMyyButton* view = showForm({form, t, submit});
    ASSERT_NE(view, nullptr);
    frameSet->SetReadOnly(true);
    // The marks are cleared only now, after building the page and changing mode, so that whatever
    // is set later comes from the sending or from leaving the page.
    aeh::SetModified(doc, false);
    frameSet->SetFrameSetModified(false);
    view->InnerButton->click();
    // Each outcome has its own sign of being finished: the mail at the peer, or the error box.
    // Checking the marks earlier could miss a change made at the end of the sending.
    if (reached) {
      ASSERT_TRUE(server.waitForMails(1));
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 30000));
    }
    EXPECT_FALSE(aeh::Modified(doc)) << reached;
    EXPECT_FALSE(frameSet->FrameSetModified()) << reached;
    // Leaving the page is checked apart because a change kept in its views might reach the
    // document only then.
    show(other);
    EXPECT_FALSE(aeh::Modified(doc)) << reached << ": the page left";
    EXPECT_FALSE(frameSet->FrameSetModified()) << reached << ": the page left";
    EXPECT_EQ(script.boxes().size(), reached ? 0u : 1u);
  }
}

// Each refusal is tied to one bad item: no sender, a sender that is no address, or a recipient
// whose line break would add a header to the mail.
TEST_F(FormButtonTest, MailIsNotSentWithoutAValidSenderOrRecipient) {
  struct Case {
    const char* what;
    QString dialogSender;  // empty: the dialog is cancelled
    std::string recipient;
  };
  for (const Case& c : {Case{"settings cancelled", {}, "a@example.org"},
                        Case{"sender not an address", QStringLiteral("mario"), "a@example.org"},
                        Case{"recipient with a header", QStringLiteral("m@example.com"),
                             "a@example.org\r\nBcc: b@example.org"}}) {
    script.clear();
    // The pretended dialog stores its sender in this option, so without emptying it the second
    // round's "mario" would still be there in the third and the dialog would not be asked.
    WriteOption(QStringLiteral("email1"), QString());
    sending.settingsSender = c.dialogSender;
    TAEHoggetto* form = formStart(4, c.recipient);
    TAEHoggetto* submit = button(1, "", "Invia");
    frameSet->SetReadOnly(true);
    showForm({form, submit})->Press();
    // The box is present right after Press, without a wait: these mails are refused before any
    // talk with a server, and none is set up here.
    ASSERT_EQ(script.boxes().size(), 1u) << c.what;
    EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error) << c.what;
    EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Il modulo non è stato inviato"))) << c.what;
  }
}

// A mail that cannot be sent tells the author why: a server that does not
// answer, or a system without the mail library (loaded by the first mail).
TEST_F(FormButtonTest, MailThatCannotBeSentSaysWhy) {
  const QByteArray curl = CurlLibraryFile();
  // Puts the library's name back when the test ends, also when an ASSERT leaves it early;
  // otherwise later mails would look for a library that does not exist.
  struct Restore {
    QByteArray file;
    ~Restore() { SetCurlLibraryFile(file); }
  } restore{curl};
  struct Case {
    QByteArray library;
    QString says;
  };
  // With the real library the reason depends on the failed connection, so "says" is empty and only
  // the common beginning is compared. With the absent one the message must name the file.
  for (const Case& c : {Case{curl, {}}, Case{"libcurl-assente.so.4", QStringLiteral("la libreria che spedisce la posta "
                                                                                    "(libcurl-assente.so.4) non si "
                                                                                    "può caricare (")}}) {
    script.clear();
    // The second round changes the name after the first has already tried to send, so the new name
    // has to count for the next mail.
    SetCurlLibraryFile(c.library);
    WriteOption(QStringLiteral("email1"), QStringLiteral("m@example.com"));
    WriteOption(QStringLiteral("smtp1"), QStringLiteral("127.0.0.1:%1").arg(peers::closedPort()));
    TAEHoggetto* form = formStart(4, "a@example.org");
    TAEHoggetto* submit = button(1, "", "Invia");
    frameSet->SetReadOnly(true);
    showForm({form, submit})->Press();
    // The sender is already stored, so the settings dialog has no reason to appear.
    EXPECT_EQ(sending.settingsAsked, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes().empty(); }, 30000)) << c.library.constData();
    ASSERT_EQ(script.boxes().size(), 1u) << c.library.constData();
    EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
    const QString text = script.boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Il modulo non è stato inviato per email: ") + c.says))
        << text.toStdString();
    // The advice to install the library belongs only to the case where it could not be loaded.
    if (!c.says.isEmpty()) {
      EXPECT_TRUE(text.endsWith(QStringLiteral("): installare libcurl"))) << text.toStdString();
    }
  }
}

TEST_F(FormButtonTest, TextFileFormIsSavedInThreeParts) {
  // The folder goes with its contents when this object is destroyed, so the saved form leaves
  // nothing behind.
  QTemporaryDir dir;
  aeh::SetAEHFileNameField(doc, QStringLiteral("/tmp/x/dati.aeh"));
  sending.textFile = dir.filePath(QStringLiteral("modulo.txt"));
  TAEHoggetto* form = formStart(5, "Salva il modulo");
  TAEHoggetto* a = textField("a", "x y");
  TAEHoggetto* submit = button(1, "b", "B");
  frameSet->SetReadOnly(true);
  // The file is written before Press returns, so it can be opened at once.
  showForm({form, a, submit})->Press();
  ASSERT_EQ(sending.fileTitles.size(), 1u);
  EXPECT_EQ(sending.fileTitles[0], QStringLiteral("Salva il modulo"));
  QFile file(sending.textFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The parts are a heading with the document's file name, a separator line with two A7 bytes, and
  // one name=value line per field. Nothing is escaped: the space in "x y" stays a space. The named
  // button adds its line too.
  EXPECT_EQ(file.readAll(), QByteArray("Form from: (dati.aeh)\r\n--\xA7\xA7--\r\na=x y\r\nb=B\r\n"));
  // The same QFile is opened again below, and an open one cannot be.
  file.close();
  // Without a comment for the reader (the action) the form is saved just
  // the same, from a dialog without a title: its button did nothing.
  script.clear();
  sending.fileTitles.clear();
  // With the first file gone, what is read below can only come from the second sending.
  QFile::remove(sending.textFile);
  TAEHoggetto* plain = formStart(5, "");
  TAEHoggetto* c = textField("c", "z");
  TAEHoggetto* send = button(1, "", "Salva");
  showForm({plain, c, send})->Press();
  ASSERT_EQ(sending.fileTitles.size(), 1u);
  // The dialog is still asked for a path, once, with an empty title.
  EXPECT_TRUE(sending.fileTitles[0].isEmpty());
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Form from: (dati.aeh)\r\n--\xA7\xA7--\r\nc=z\r\n"));
}

// Every field is changed first, then restored, then cleared; the order lets the clear button start
// from stored values and show that it does not just bring them back.
TEST_F(FormButtonTest, ResetButtonsShowStoredValuesOrClearAndSendNothing) {
  TAEHoggetto* form = formStart(1, "http://a.it");
  TAEHoggetto* q = textField("q", "primo");
  TAEHoggetto* check = formField(doc, 7, "c");
  check->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "on");
  check->Record().setU8(rec::field::StatChecked, 1);
  // Fields without a first text of their own: what the reader typed goes
  // on a restore too.
  TAEHoggetto* plain = textField("p");
  TAEHoggetto* memo = formField(doc, 4, "m");
  // The memo is given a size but no first text, like the plain field above it.
  memo->Record().setU8(rec::field::StatMemoColumns, 20);
  memo->Record().setU8(rec::field::StatMemoRows, 2);
  TAEHoggetto* restore = button(3, "r", "Ripristina");
  TAEHoggetto* clear = button(4, "c", "Cancella");
  frameSet->SetReadOnly(true);
  showForm({form, q, check, plain, memo, restore, clear});
  auto* edit = viewAt<TMyyEdit>(1);
  // This name hides the fixture's text box for the rest of the test; viewAt is not affected and
  // still searches the page.
  auto* box = viewAt<TMyyCheckBox>(2);
  auto* plainView = viewAt<TMyyEdit>(3);
  auto* memoView = viewAt<TMyyMemo>(4);
  auto* restoreView = viewAt<TMyyButton>(5);
  auto* clearView = viewAt<TMyyButton>(6);
  ASSERT_TRUE(edit && box && plainView && memoView && restoreView && clearView);
  // SetValue stands for what the reader types or ticks; an empty value unticks the box.
  edit->SetValue("cambiato");
  box->SetValue("");
  plainView->SetValue("scritto");
  memoView->SetValue("riga 1\r\nriga 2");
  // "primo" and the tick come back from the stored record; the two fields without a first text
  // become empty.
  restoreView->Press();
  EXPECT_EQ(edit->GetValue(), "primo");
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(plainView->GetValue(), "");
  EXPECT_EQ(memoView->GetValue(), "");
  // Clearing goes past the stored values: the text field loses "primo" and the box its tick,
  // though the record still has both.
  clearView->Press();
  EXPECT_EQ(edit->GetValue(), "");
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(sending.opened.empty());
  EXPECT_TRUE(script.boxes().empty());
}

// A restore button gives a list back the choices its page stores, whatever
// the reader chose since: in a list where several items may be chosen as in
// one with a single choice.
TEST_F(FormButtonTest, RestoreButtonGivesListsTheirStoredChoices) {
  TAEHoggetto* form = formStart(1, "http://a.it/cgi");
  TAEHoggetto* many = formField(doc, 8, "gusti");
  // Stored choices are fr and me in this list and p in the next one, marked by the "X" lines.
  many->SetContent(QByteArray("Fragola\nfr\nX\nLimone\nli\n\nMenta\nme\nX\n"));
  many->Record().setU8(rec::field::StatSize, 3);
  many->Record().setU8(rec::field::StatMultiple, 1);
  TAEHoggetto* one = formField(doc, 8, "cono");
  one->SetContent(QByteArray("Piccolo\np\nX\nGrande\ng\n\n"));
  one->Record().setU8(rec::field::StatSize, 2);
  TAEHoggetto* restore = button(3, "", "Ripristina");
  TAEHoggetto* submit = button(1, "", "Invia");
  frameSet->SetReadOnly(true);
  showForm({form, many, one, restore, submit});
  auto* manyView = viewAt<TMyyListBox>(1);
  auto* oneView = viewAt<TMyyListBox>(2);
  auto* restoreView = viewAt<TMyyButton>(3);
  auto* submitView = viewAt<TMyyButton>(4);
  ASSERT_TRUE(manyView && oneView && restoreView && submitView);
  // The reader's choices, by clicks on the items.
  auto click = [](TMyyListBox* list, int row) {
    // The items lie in the list's viewport and visualItemRect gives positions within it, so the
    // click has to go there and not to the list widget itself.
    QWidget* surface = list->FList->viewport();
    QTest::mouseClick(surface, Qt::LeftButton, {}, list->FList->visualItemRect(list->FList->item(row)).center());
  };
  // In the list with several choices a click turns one item over: Fragola goes off, Limone comes
  // on and Menta stays, giving li and me. In the other list the click on Grande replaces Piccolo.
  click(manyView, 0);
  click(manyView, 1);
  click(oneView, 1);
  submitView->Press();
  ASSERT_EQ(sending.opened.size(), 1u);
  // Shows that the clicks really changed the choices; otherwise the restore below would have
  // nothing to undo.
  EXPECT_EQ(sending.opened[0], QStringLiteral("http://a.it/cgi?gusti=li&gusti=me&cono=g&"));
  restoreView->Press();
  EXPECT_EQ(manyView->SelectedValues(), (std::vector<std::string>{"fr", "me"}));
  EXPECT_EQ(oneView->GetValue(), "p");
  // Sends once more, since the restored choices must count for the submission as well as for the
  // list on the screen.
  submitView->Press();
  ASSERT_EQ(sending.opened.size(), 2u);
  EXPECT_EQ(sending.opened[1], QStringLiteral("http://a.it/cgi?gusti=fr&gusti=me&cono=p&"));
  EXPECT_TRUE(script.boxes().empty());
}

// No form start is on this page, so the press has only the button's target to follow.
TEST_F(FormButtonTest, ButtonOutsideAFormFollowsItsLinkOnly) {
  TAEHoggetto* target = page("altra pagina");
  TAEHoggetto* submit = button(1, "", "Vai");
  submit->Record().setI32(rec::field::ButtonTarget, target->GetRef());
  std::vector<TAEHoggetto*> linked;
  frameSet->OnDoLink = [&](QObject*, QObject*, TAEHoggetto* object) { linked.push_back(object); };
  frameSet->SetReadOnly(true);
  showForm({submit})->Press();
  // Lets pending events run before the counts are read: the link may be followed after Press has
  // returned, and so might a second, unwanted call.
  QTest::qWait(20);
  EXPECT_TRUE(sending.opened.empty());
  ASSERT_EQ(linked.size(), 1u);
}

// A button of a form that changes page ("cambia pagina") only changes page,
// as its exported button does: the form is neither sent nor reset.
TEST_F(FormButtonTest, AButtonThatChangesPageNeitherSendsNorResetsItsForm) {
  TAEHoggetto* target = page("altra pagina");
  TAEHoggetto* form = formStart(1, "http://a.it/cgi");
  TAEHoggetto* q = textField("q", "primo");
  TAEHoggetto* go = button(1, "vai", "Vai");
  // Both the submit and the clear button get the page as target, to check that neither does its
  // form work any more.
  go->Record().setI32(rec::field::ButtonTarget, target->GetRef());
  TAEHoggetto* clear = button(4, "", "Cancella");
  clear->Record().setI32(rec::field::ButtonTarget, target->GetRef());
  std::vector<TAEHoggetto*> linked;
  frameSet->OnDoLink = [&](QObject*, QObject*, TAEHoggetto* object) { linked.push_back(object); };
  frameSet->SetReadOnly(true);
  showForm({form, q, go, clear});
  auto* edit = viewAt<TMyyEdit>(1);
  auto* goView = viewAt<TMyyButton>(2);
  auto* clearView = viewAt<TMyyButton>(3);
  ASSERT_TRUE(edit && goView && clearView);
  // Without its page the same button sends the form.
  const std::int32_t targetRef = goView->DocObject->Record().i32(rec::field::ButtonTarget);
  // Taking the target away from the page's copy turns the button into a plain submit, which proves
  // that the form could be sent. The reference saved is the one this copy held, so the same is put
  // back afterwards.
  goView->DocObject->Record().setI32(rec::field::ButtonTarget, -1);
  goView->Press();
  ASSERT_EQ(sending.opened.size(), 1u);
  EXPECT_EQ(sending.opened[0], QStringLiteral("http://a.it/cgi?q=primo&vai=Vai"));
  goView->DocObject->Record().setI32(rec::field::ButtonTarget, targetRef);
  // A typed value different from the stored "primo", so that either kind of reset would show.
  edit->SetValue("scritto");
  clearView->Press();
  EXPECT_EQ(edit->GetValue(), "scritto");
  goView->Press();
  // Still the one address from the press without a target: this press sent nothing.
  EXPECT_EQ(sending.opened.size(), 1u);
  // The link is followed through the event loop, so the list may still be empty when Press
  // returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !linked.empty(); }, 5000));
  EXPECT_EQ(linked.front(), target);
}

TEST_F(FormButtonTest, EmailSettingsDialogReadsAndWritesTheOptions) {
  WriteOption(QStringLiteral("email1"), QStringLiteral("io@example.com"));
  WriteOption(QStringLiteral("smtp1"), QStringLiteral("posta.example.com"));
  TFemail dialog;
  EXPECT_EQ(dialog.size(), QSize(329, 199));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configurazione email"));
  EXPECT_EQ(dialog.Esmtp->geometry(), QRect(48, 80, 217, 21));
  EXPECT_EQ(dialog.Email->geometry(), QRect(48, 128, 217, 21));
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("&Ok"));
  // Called by hand because the dialog is not shown here; it is what fills the two fields from the
  // options.
  dialog.FormShow();
  EXPECT_EQ(dialog.Email->text(), QStringLiteral("io@example.com"));
  EXPECT_EQ(dialog.Esmtp->text(), QStringLiteral("posta.example.com"));
  dialog.Email->setText(QStringLiteral("tu@example.org"));
  dialog.Esmtp->setText(QStringLiteral("smtp.example.org:587"));
  // Checks and stores both fields, then closes the dialog as accepted.
  dialog.Button1Click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ReadOption(QStringLiteral("email1")), QStringLiteral("tu@example.org"));
  EXPECT_EQ(ReadOption(QStringLiteral("smtp1")), QStringLiteral("smtp.example.org:587"));
  // What no mail could go with is refused with a word and not stored; an
  // empty field clears the setting; blanks around a text are dropped.
  struct Case {
    const char *server, *address;
    bool accepted;
  };
  // Refused are a server with a space, with a scheme or with a port above 65535, and an address
  // without "@" or with a display name around it. The two last cases are accepted.
  for (const Case& c : {Case{"smtp esempio", "tu@example.org", false}, Case{"smtp.example.org", "mario", false},
                        Case{"smtp.example.org", "Mario <mario@example.org>", false},
                        Case{"smtp://smtp.example.org:587", "tu@example.org", false},
                        Case{"smtp.example.org:70000", "tu@example.org", false},
                        Case{" smtp.example.net ", " io@example.net ", true}, Case{"", "", true}}) {
    // Known values are stored before each round, so a refusal shows as both unchanged and an
    // acceptance as both replaced.
    WriteOption(QStringLiteral("email1"), QStringLiteral("prima@example.org"));
    WriteOption(QStringLiteral("smtp1"), QStringLiteral("prima.example.org"));
    script.clear();
    // One dialog serves all the rounds; without this an earlier acceptance would still be its
    // result when the next input is refused.
    dialog.setResult(QDialog::Rejected);
    dialog.Esmtp->setText(QString::fromUtf8(c.server));
    dialog.Email->setText(QString::fromUtf8(c.address));
    dialog.Button1Click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.server << " / " << c.address;
    EXPECT_EQ(script.boxes().size(), c.accepted ? 0u : 1u) << c.server << " / " << c.address;
    // The options are stored together or not at all: with a good server and the address "mario",
    // the server too keeps its earlier value.
    EXPECT_EQ(ReadOption(QStringLiteral("smtp1")),
              c.accepted ? QString::fromUtf8(c.server).trimmed() : QStringLiteral("prima.example.org"));
    EXPECT_EQ(ReadOption(QStringLiteral("email1")),
              c.accepted ? QString::fromUtf8(c.address).trimmed() : QStringLiteral("prima@example.org"));
  }
  int helped = 0;
  dialog.OnHelp = [&](QWidget*) { ++helped; };
  // F1 anywhere in the dialog reaches OnHelp, once for the key press.
  QTest::keyClick(&dialog, Qt::Key_F1);
  EXPECT_EQ(helped, 1);
  // Only with this variable set is a picture of the dialog saved in the folder it names, for
  // looking at; nothing is checked on it.
  if (const QString dir = qEnvironmentVariable("QUILLORY_LOOK_DIR"); !dir.isEmpty()) {
    dialog.show();
    dialog.grab().save(dir + QStringLiteral("/email_settings_dialog.png"));
  }
}

class MarkerTest : public ViewPageTest {
 protected:
  // The subtype is set after Clear and InitDefaults, so neither can overwrite it. The document's
  // set takes the object over, and the pointer returned is only for use while the document lives.
  TAEHoggetto* shortObj(int subtype) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::shortObj);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    object->SetSubtype(subtype);
    return TAEHoggetto::RegisterInSet(std::move(object));
  }
};

// Covers the change from editing to reading for different marker kinds at once, then the anchor
// that stays visible on request.
TEST_F(MarkerTest, SizesInEditAndReadModeAndAnchorPreview) {
  struct Case {
    const char* what;
    TAEHoggetto* object;
    QSize edit;
    bool shownInRead;
  };
  // The order of this table is the order on the page, so the view at index i belongs to case i;
  // the anchor at index 1 and the form start at the end are used by position below.
  const std::vector<Case> cases = {
      {"note", shortObj(10), {18, 18}, false},
      {"anchor", shortObj(14), {18, 18}, false},
      {"catalogue link", shortObj(15), {18, 18}, true},
      {"image placeholder", shortObj(21), {36, 18}, false},
      {"parameters", shortObj(27), {90, 18}, false},
      {"hidden field", formField(doc, 5, "h"), {18, 18}, false},
      {"server list", formField(doc, 11, "l", TOggettiHel::inputDin), {18, 18}, false},
      {"form start", formField(doc, 1, "http://a", TOggettiHel::inizioForm), {18, 18}, false},
  };
  std::string text;
  for (const Case& c : cases) text += marker(c.object->GetRef()) + " ";
  show(page(text));
  const std::vector<TMyyVisual*> views = viewsIn(box);
  // Each marker must have a view, or the positions below would no longer match the table.
  ASSERT_EQ(views.size(), cases.size());
  auto viewOf = [&](std::size_t i) { return qobject_cast<TMyyBelPanel*>(views[i]); };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    auto* view = viewOf(i);
    ASSERT_NE(view, nullptr) << c.what;
    EXPECT_EQ(view->size(), c.edit) << c.what;
    // Mode 0 is editing and mode 1 is reading.
    EXPECT_FALSE(view->HiddenInMode(0)) << c.what;
    EXPECT_EQ(view->HiddenInMode(1), !c.shownInRead) << c.what;
  }
  EXPECT_NE(qobject_cast<TMyyInizioForm*>(views.back()), nullptr);
  frameSet->SetReadOnly(true);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    auto* view = viewOf(i);
    // The size shrinks for all of them, also for the catalogue link, which HiddenInMode does not
    // call hidden in reading.
    EXPECT_EQ(view->size(), QSize(1, 12)) << c.what;
    // Unpainted: an image of it stays as it was.
    if (view->Icon) {
      // The image is filled with green first; if the view painted even its background, the corner
      // pixel would change.
      QImage image(view->size(), QImage::Format_ARGB32);
      image.fill(Qt::green);
      view->render(&image);
      EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green)) << c.what;
    }
  }
  // Anchors shown on request keep their icon's size in read mode.
  frameSet->AnchorPreview = true;
  auto* anchor = viewOf(1);
  // The flag was set when the anchor was already in read mode, so the mode is left and entered
  // again for the view to take it into account.
  anchor->SetReadOnly(false);
  anchor->SetReadOnly(true);
  EXPECT_EQ(anchor->size(), QSize(18, 18));
  EXPECT_FALSE(anchor->HiddenInMode(1));
  EXPECT_TRUE(anchor->testAttribute(Qt::WA_SetCursor));
  // In the editor's role the previewed anchor sets a cursor of its own; the next test expects none
  // in the reader's.
  EXPECT_EQ(anchor->cursor().shape(), ScreenCursor(11).shape());
}

// The reader's anchor shown on request keeps its size and the default cursor;
// back to editing every marker has its full size again.
TEST_F(MarkerTest, TheReadersPreviewedAnchorKeepsTheDefaultCursor) {
  // The role holds for this test only and returns to the former one at its end.
  ScopedProgramRole reader(ProgramRole::Reader);
  show(page(marker(shortObj(14)->GetRef()) + " " + marker(shortObj(10)->GetRef())));
  const std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 2u);
  auto* anchor = qobject_cast<TMyyBelPanel*>(views[0]);
  auto* note = qobject_cast<TMyyBelPanel*>(views[1]);
  ASSERT_TRUE(anchor && note);
  // Here the flag comes before the change of mode, so the anchor finds it set when it first enters
  // reading.
  frameSet->AnchorPreview = true;
  frameSet->SetReadOnly(true);
  anchor->SetReadOnly(true);
  EXPECT_EQ(anchor->size(), QSize(18, 18));
  EXPECT_FALSE(anchor->testAttribute(Qt::WA_SetCursor));
  // The note is on the same page with the same flag, and still shrinks: the preview is for anchors
  // alone.
  EXPECT_EQ(note->size(), QSize(1, 12));
  anchor->SetReadOnly(false);
  note->SetReadOnly(false);
  EXPECT_EQ(anchor->size(), QSize(18, 18));
  EXPECT_EQ(note->size(), QSize(18, 18));
}

// The properties a double click opens may show another page, as "Ok, Edita"
// of a window launcher does: the marker goes with the page it was on, and
// the double click went on in the freed view and brought the program down.
TEST_F(MarkerTest, ADoubleClickWhosePropertiesShowAnotherPageEndsThere) {
  TAEHoggetto* other = page("altra");
  show(page(marker(shortObj(13)->GetRef()) + " testo"));
  const std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 1u);
  // A QPointer turns null when its object is destroyed, so the end of the view can be checked
  // without touching freed memory.
  QPointer<TMyyVisual> launcher = views[0];
  int asked = 0;
  // Shows the other page from inside the double click, so the launcher is destroyed while its own
  // DblClick is still running.
  frameSet->OnProperties = [&](QObject*, QObject* view) {
    ++asked;
    // Compared before the page changes, since afterwards the launcher pointer is null.
    EXPECT_EQ(view, launcher.data());
    show(other);
  };
  // On return from the handler DblClick must not touch its view any more.
  launcher->DblClick();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(launcher.isNull());
  EXPECT_EQ(frameSet->MainPageNumber(), other->Index());
}

TEST_F(MarkerTest, AnchorsAndLaunchersJoinTheirPageAndLeaveIt) {
  TAEHoggetto* anchor = shortObj(14);
  TAEHoggetto* launcher = shortObj(13);
  show(page(marker(anchor->GetRef()) + marker(launcher->GetRef())));
  const std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 2u);
  // The view's owner is the page, which keeps separate lists of its anchors and launchers.
  auto* pageView = qobject_cast<TAEHpage*>(views[0]->Owner());
  ASSERT_NE(pageView, nullptr);
  ASSERT_EQ(pageView->Anchors.size(), 1u);
  ASSERT_EQ(pageView->Launchers.size(), 1u);
  // The lists refer to the page's own copies of the objects, so the comparison is with the view's
  // DocObject and not with the objects made above.
  EXPECT_EQ(pageView->Anchors[0]->MarkerObject(), views[0]->DocObject);
  EXPECT_EQ(pageView->Launchers[0]->MarkerObject(), views[1]->DocObject);
  // Freeing a view must take it out of its page's list, or the page would go on using a marker
  // that is gone.
  views[0]->DocObject->FreeView();
  views[1]->DocObject->FreeView();
  EXPECT_TRUE(pageView->Anchors.empty());
  EXPECT_TRUE(pageView->Launchers.empty());
}

// A launcher's window link lives in its page (the remarks dialog files it
// there): the marker's hint describes that link, as in a list of objects.
TEST_F(MarkerTest, ALauncherHintsTheWindowItOpens) {
  TAEHoggetto* target = page("finestra");
  TAEHoggetto* launcher = shortObj(13);
  show(page(marker(launcher->GetRef())));
  auto* view = firstView<TMyyBelPanel>(box);
  ASSERT_NE(view, nullptr);
  // The page as shown, with its own set of objects; the link has to be added here for the marker's
  // reference to find it.
  TAEHtesto* instance = view->PageInstance();
  ASSERT_NE(instance, nullptr);
  auto window = std::make_unique<TAEHoggetto>();
  window->SetKind(TOggettiHel::speclink);
  window->SetDocument(&doc);
  window->Clear();
  window->InitDefaults();
  SpecialLinkValue link;
  link.Mode = TargetMode::SeparateWindow;
  link.WindowName = "finestra2";
  link.Target = target->GetRef();
  // Writes the mode, window name and target into the link object before it is handed to the page.
  ApplySpecialLink(*window, link);
  // The plain pointer is taken before the move below, which leaves window empty; from then on the
  // page instance owns the object.
  TAEHoggetto* windowLink = window.get();
  const ObjectRef local = instance->AddLocalObject(std::move(window));
  ASSERT_NE(local, NoRef);
  // The marker refers to its link by number: the local reference just received is written into the
  // marker's own copy.
  ShortObjectValue value;
  value.Number = local;
  ApplyShortObject(*view->DocObject, value);
  // The hint is worked out again from the changed record; without this the view would show what it
  // had before the link existed.
  view->Refresh();
  const QString described = QString::fromLatin1(windowLink->Describe());
  // If the description were empty, the comparison below would also hold for a marker with no hint.
  ASSERT_FALSE(described.isEmpty());
  EXPECT_EQ(view->toolTip(), described);
}

TEST(MarkerIcons, EveryNamedIconIsMadeOnce) {
  EXPECT_EQ(MarkerIconNames().size(), 19);
  for (const QString& name : MarkerIconNames()) {
    const QImage* icon = MarkerIcon(name);
    ASSERT_NE(icon, nullptr) << name.toStdString();
    EXPECT_EQ(icon->size(), QSize(18, 18));
    // The same pointer on the second request shows that the icon is kept and not built again, so
    // callers share it.
    EXPECT_EQ(MarkerIcon(name), icon);
  }
  // A name outside the list gives null rather than an empty image, so callers must check for it.
  EXPECT_EQ(MarkerIcon(QStringLiteral("nessuna")), nullptr);
}

} // namespace
