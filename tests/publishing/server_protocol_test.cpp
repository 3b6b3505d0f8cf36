#include "publishing/server_protocol.h"

#include "foundation/letter_digest.h"
#include "publishing/des_cipher.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace sep = ServerExtensionProtocol;

namespace {

std::string md5Letters(const std::string& text) {
  const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5);
  return BytesToLetters(digest.constData(), 16);
}

std::string fromLetters(const std::string& letters) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < letters.size(); i += 2)
    bytes.push_back(static_cast<char>((letters[i] - 'A') | ((letters[i + 1] - 'A') << 4)));
  return bytes;
}

} // namespace

TEST(ServerProtocol, CommandBodyHasItsLinesInOrderAndNoSmuggledLineBreak) {
  EXPECT_EQ(sep::CommandBody("anna", "", "", "GETMYRIGHTS", ""),
            "user=anna\r\npass=\r\nbase=\r\nactn=GETMYRIGHTS\r\ndummy\r\n");
  EXPECT_EQ(sep::CommandBody("anna", "PROOF", "b1", "MPUT", "home.aeh", 1234),
            "user=anna\r\npass=PROOF\r\nbase=b1\r\nactn=MPUT\r\nhome.aeh\r\n1234\r\n");
  // A user typed with a line break cannot add an action of its own.
  EXPECT_EQ(sep::CommandBody("anna\r\nactn=DEL", "", "", "AUTHINI", ""),
            "user=annaactn=DEL\r\npass=\r\nbase=\r\nactn=AUTHINI\r\ndummy\r\n");
}

TEST(ServerProtocol, LoginProofIsTheLetterDigestOfChallengeAndPassword) {
  const std::string challenge(32, 'c');
  EXPECT_EQ(sep::LoginProof(challenge, "segreta"), md5Letters(challenge + "segreta"));
  // An empty password: the digest of the challenge alone.
  EXPECT_EQ(sep::LoginProof(challenge, ""), md5Letters(challenge));
  EXPECT_EQ(sep::LoginProof(challenge, "").size(), 32u);
  // The joined text is cut to 255 bytes.
  EXPECT_EQ(sep::LoginProof(challenge, std::string(300, 'p')), md5Letters(challenge + std::string(223, 'p')));
  EXPECT_EQ(sep::ChallengeLine("0123\r\nrest"), "0123");
  EXPECT_EQ(sep::ChallengeLine(std::string(300, 'x')).size(), 255u);
}

// The parameter deciphers, under the key made from the old password, to the
// new one padded with CRs; a password of 20 characters keeps its first 16.
TEST(ServerProtocol, PasswordChangeEnciphersTheNewPasswordUnderTheOldOne) {
  struct Case {
    const char* name;
    std::string oldPassword, newPassword, expectedPlain;
  };
  const Case cases[] = {
      {"short", "vecchia", "nuova", "nuova" + std::string(11, '\r')},
      {"twenty", "vecchia", "abcdefghijklmnopqrst", "abcdefghijklmnop"},
      {"empty old", "", "nuovissima", "nuovissima" + std::string(6, '\r')},
  };
  for (const Case& c : cases) {
    const std::string param = sep::PasswordChangeParam(c.oldPassword, c.newPassword);
    ASSERT_EQ(param.size(), 32u) << c.name;
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(c.oldPassword), QCryptographicHash::Md5);
    NonZeroBytes(digest.data(), 8);
    TDES::Block key{};
    for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(digest[i]);
    EXPECT_EQ(TDES(key).DecryptECB(fromLetters(param)), c.expectedPlain) << c.name;
  }
}

TEST(ServerProtocol, RightsAreTheLinesBeginningWithTheUser) {
  const std::string reply =
      "ann   b1   sez1/  Sezione uno;;100\r\n"
      "anna b2 sez2/ Seconda\r\n"
      "bob b3 sez3/ Altrui;;5\r\n"
      "ann b4 sez4/ Quota strana;;12x\n"
      "ann b5\r\n";
  const std::vector<SectionRight> rights = sep::ParseRights(reply, "ann");
  ASSERT_EQ(rights.size(), 4u);
  EXPECT_EQ(rights[0].Base, "b1");
  EXPECT_EQ(rights[0].UrlPath, "sez1/");
  EXPECT_EQ(rights[0].Description, "  Sezione uno");
  EXPECT_EQ(rights[0].QuotaKB, 100);
  // A line of anna is taken as ann's too: the name is a prefix, and the
  // words are read from where it ends.
  EXPECT_EQ(rights[1].Base, "a");
  EXPECT_EQ(rights[1].UrlPath, "b2");
  EXPECT_EQ(rights[1].Description, " sez2/ Seconda");
  EXPECT_EQ(rights[1].QuotaKB, 0);
  EXPECT_EQ(rights[2].QuotaKB, 0);  // not a number
  // A word stops at the end of the line.
  EXPECT_EQ(rights[3].Base, "b5");
  EXPECT_EQ(rights[3].UrlPath, "");
  EXPECT_EQ(rights[3].Description, "");
  EXPECT_TRUE(sep::ParseRights("carla b1 s/ x\r\n", "ann").empty());
  // Long words are cut to their 255 bytes.
  const auto longRights = sep::ParseRights("ann " + std::string(400, 'b') + " p " + std::string(400, 'd'), "ann");
  ASSERT_EQ(longRights.size(), 1u);
  EXPECT_EQ(longRights[0].Base.size(), 255u);
  EXPECT_EQ(longRights[0].Description.size(), 254u);
}

namespace {

const std::vector<std::string> samplePage = {
    "<BODY><UL>",
    "<!listaipertesti>",
    "<!=alfa.aeh\"120\"3\"01/02/2026 10:00:00>",
    "<LI><A HREF=\"x/alfa.aeh/0/0/Z/\">",
    "Alfa</A>",
    "<!=Beta.AEH\"7\"1\"02/02/2026 11:00:00>",
    "<LI>beta",
    "<!/listaipertesti>",
    "<!=dopo.aeh\"5\"1\"x>",
    "</UL>",
};

} // namespace

TEST(ServerProtocol, EntriesAreReadUpToTheEndOfTheList) {
  EXPECT_EQ(sep::ExtractEntries(samplePage),
            (std::vector<std::string>{"alfa.aeh\"120\"3\"01/02/2026 10:00:00", "beta.aeh\"7\"1\"02/02/2026 11:00:00"}));
  const SectionEntry beta = sep::SplitEntry("beta.aeh\"7\"1\"02/02/2026 11:00:00");
  EXPECT_EQ(beta.Name, "beta.aeh");
  EXPECT_EQ(beta.Size, "7");
  EXPECT_EQ(beta.Version, "1");
  EXPECT_EQ(beta.DateTime, "02/02/2026 11:00:00");
  EXPECT_EQ(sep::SplitEntry("solo").Name, "solo");
  EXPECT_TRUE(sep::HasEntry(samplePage, "BETA.aeh"));
  EXPECT_FALSE(sep::HasEntry(samplePage, "alf"));
  EXPECT_TRUE(sep::HasEntry({"<!=nuda.aeh>"}, "nuda.aeh"));
  // Sizes: 127 used; a size that is not a number is skipped.
  EXPECT_EQ(sep::FreeSpace(1024, sep::ExtractEntries(samplePage)), 1024 - 127);
  EXPECT_EQ(sep::FreeSpace(1024, {"a\"-5", "b\"x", "c\"", "d\"99999999999999999999999"}), 1024);
  EXPECT_EQ(sep::FreeSpace(0, {"a\"10"}), -10);
}

TEST(ServerProtocol, RemoveAndInsertKeepTheListInShape) {
  std::vector<std::string> page = samplePage;
  sep::RemoveEntry(page, "alfa.aeh");
  EXPECT_EQ(page.size(), samplePage.size() - 3);
  EXPECT_EQ(page[2], samplePage[5]);
  // The last entry goes up to the end of the list.
  sep::RemoveEntry(page, "beta.aeh");
  EXPECT_EQ(page[2], "<!/listaipertesti>");

  sep::InsertEntry(page, "nuovo.aeh", "LINK", "4", 99, "oggi");
  EXPECT_EQ(page[2], "<!=nuovo.aeh\"99\"4\"oggi>");
  EXPECT_EQ(page[3], "LINK");
  EXPECT_EQ(page[4], "<!/listaipertesti>");
  // A "homepage" name goes before every other entry.
  sep::InsertEntry(page, "homepage.aeh", "HOME", "1", 1, "ieri");
  EXPECT_EQ(page[2], "<!=homepage.aeh\"1\"1\"ieri>");
  EXPECT_EQ(page[4], "<!=nuovo.aeh\"99\"4\"oggi>");
  // Without an end line: before the page's last line; an empty page takes it.
  std::vector<std::string> bare = {"<UL>", "</UL>"};
  sep::InsertEntry(bare, "a.aeh", "L", "1", 1, "t");
  EXPECT_EQ(bare, (std::vector<std::string>{"<UL>", "<!=a.aeh\"1\"1\"t>", "L", "</UL>"}));
  std::vector<std::string> empty;
  sep::InsertEntry(empty, "a.aeh", "L", "1", 1, "t");
  EXPECT_EQ(empty.size(), 2u);
}

TEST(ServerProtocol, TemplateAndPagesReadBackThroughTheSameLines) {
  std::vector<std::string> page = sep::BuiltInTemplate();
  ASSERT_EQ(page.size(), 17u);
  EXPECT_EQ(page[3], "     \"!listaipertesti\" and \"!/listaipertesti\".");
  const std::string link = sep::LinkText("http://h:80//scripts/cgi-oxel/oxeld.dll", "b1", "home.aeh", "Titolo");
  EXPECT_EQ(link, "<LI><A HREF=\"http://h:80//scripts/cgi-oxel/oxeld.dll/b1home.aeh/0/0/Z/\">\r\nTitolo</A>\r\n");
  sep::InsertEntry(page, "home.aeh", link, "2", 10, "t");
  const std::vector<std::string> again = sep::SplitLines(sep::JoinLines(page));
  EXPECT_EQ(sep::ExtractEntries(again), std::vector<std::string>{"home.aeh\"10\"2\"t"});
  EXPECT_TRUE(sep::HasEntry(again, "home.aeh"));
  EXPECT_EQ(sep::RedirectPage("P", "b/", "n.aeh", "T"),
            "<HTML>\r\n<HEAD><TITLE>T</TITLE>\r\n<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=P/b/n.aeh/0/0/Z/\">\r\n"
            "</HEAD><BODY>\r\n<!H1><A HREF=\"P/b/n.aeh/0/0/Z/\">\r\nCLIC!\r\n</A><!/H1></BODY>");

  // A title is text of the page: one that reads as the list's end or as an
  // entry ends or adds nothing, and the entries after it stay.
  for (const char* title : {"<!/listaipertesti> & co", "<!=finto.aeh\"1\"1\"t>", "due\r\n<!/righe"}) {
    std::vector<std::string> list = sep::BuiltInTemplate();
    sep::InsertEntry(list, "a.aeh", sep::LinkText("P", "b/", "a.aeh", title), "1", 1, "t");
    sep::InsertEntry(list, "z.aeh", sep::LinkText("P", "b/", "z.aeh", "Z"), "1", 2, "t");
    const std::vector<std::string> read = sep::SplitLines(sep::JoinLines(list));
    EXPECT_EQ(sep::ExtractEntries(read), (std::vector<std::string>{"a.aeh\"1\"1\"t", "z.aeh\"2\"1\"t"})) << title;
  }
  EXPECT_NE(sep::LinkText("P", "b/", "a.aeh", "<!/x> & y").find("\r\n&lt;!/x&gt; &#38; y</A>"), std::string::npos);
  EXPECT_NE(sep::RedirectPage("P", "b/", "n.aeh", "A & <B>").find("<TITLE>A &#38; &lt;B&gt;</TITLE>"), std::string::npos);
}

TEST(ServerProtocol, OnlyPlainNamesArePublishable) {
  for (const char* good : {"home.aeh", "a b.aeh", "x"}) EXPECT_TRUE(sep::IsPublishableName(good)) << good;
  for (const char* bad : {"", "..", "a/b.aeh", "a\\b", "a\"b", "a>b", "a\rb", "a\nb", "a?b", "a#b"})
    EXPECT_FALSE(sep::IsPublishableName(bad)) << bad;
}

// A refusal is told as it came, unless it is an error page longer than a
// message can show: then its first lines.
TEST(ServerProtocol, ALongRefusalIsToldByItsFirstLines) {
  std::string page = "<html><body>\r\n";
  for (int i = 0; i < 60; ++i) page += "<p>riga " + std::to_string(i) + "</p>\r\n";
  std::string firstLines = "<html><body>\r\n";
  for (int i = 0; i < 10; ++i) firstLines += "<p>riga " + std::to_string(i) + "</p>\r\n";
  firstLines += "<p>riga 10</p>\n...";
  const std::string twelve = "N1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\r\n";
  const std::string wide(3000, 'x');
  const struct {
    std::string reply, told;
  } cases[] = {
      {"NPassword errata", "NPassword errata"},
      {twelve, twelve},
      {twelve + "13", twelve.substr(0, twelve.size() - 2) + "\n..."},
      {page, firstLines},
      {wide, wide.substr(0, 1000) + "\n..."},
  };
  for (const auto& c : cases) EXPECT_EQ(sep::ReplyExcerpt(c.reply), c.told) << c.reply.substr(0, 40);
}
