#include "files/outbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_kind.h"
#include "platform/folder_listing.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace dazizud {
namespace {

enum class Kind { kFile, kFolder, kDanglingLink, kFifo, kSocket };

struct Entry {
  std::string name;
  Kind kind;
};

// A working folder whose outbox holds the given entries.
void MakeOutbox(const testing::TempDir& dir, const std::vector<Entry>& entries) {
  dir.MakeDir("GonderilecekDAzizudlar");
  for (const Entry& entry : entries) {
    const std::string path = dir.File("GonderilecekDAzizudlar/" + entry.name);
    switch (entry.kind) {
      case Kind::kFile: dir.Write("GonderilecekDAzizudlar/" + entry.name, "<r/>"); break;
      case Kind::kFolder: dir.MakeDir("GonderilecekDAzizudlar/" + entry.name); break;
      case Kind::kDanglingLink: ASSERT_EQ(symlink("nowhere.xml", path.c_str()), 0); break;
      case Kind::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
      case Kind::kSocket: ASSERT_TRUE(testing::MakeUnixSocket(path)); break;
    }
  }
}

TEST(OutboxTest, PicksTheFirstXmlNameInCaseFoldedOrder) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const char* picked;  // the name after the outbox path and "/"
    bool exists;         // what the run's existence test then says
  } cases[] = {
      {"empty outbox", {}, "", false},
      {"no xml name", {{"a.txt", Kind::kFile}, {"xml", Kind::kFile}, {"b.xml.bak", Kind::kFile}}, "", false},
      {"two documents",
       {{"b.xml", Kind::kFile}, {"a.xml", Kind::kFile}, {"c.xml", Kind::kFile}}, "a.xml", true},
      {"upper-case extension", {{"INVOICE.XML", Kind::kFile}, {"note.txt", Kind::kFile}}, "INVOICE.XML", true},
      {"mixed case extension", {{"z.Xml", Kind::kFile}}, "z.Xml", true},
      {"case ignored in order", {{"b.xml", Kind::kFile}, {"A.xml", Kind::kFile}, {"C.xml", Kind::kFile}}, "A.xml", true},
      {"underscore after letters as NTFS lists",
       {{"_a.xml", Kind::kFile}, {"a.xml", Kind::kFile}}, "a.xml", true},
      {"hidden document", {{".hidden.xml", Kind::kFile}, {"a.xml", Kind::kFile}}, ".hidden.xml", true},
      {"folder named like a document hides the rest",
       {{"0.xml", Kind::kFolder}, {"1.xml", Kind::kFile}}, "0.xml", false},
      {"dangling link hides the rest", {{"0.xml", Kind::kDanglingLink}, {"1.xml", Kind::kFile}}, "0.xml", false},
      {"FIFO first", {{"0.xml", Kind::kFifo}, {"1.xml", Kind::kFile}}, "0.xml", false},
      {"socket first", {{"0.xml", Kind::kSocket}, {"1.xml", Kind::kFile}}, "0.xml", false},
      {"FIFO after the document", {{"a.xml", Kind::kFile}, {"b.xml", Kind::kFifo}}, "a.xml", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    MakeOutbox(dir, c.entries);
    const WorkingFolder folder(dir.Path());
    const std::string picked = PickOutboxDocument(folder);
    EXPECT_EQ(picked, folder.Outbox() + "/" + c.picked);
    EXPECT_EQ(IsRegularFile(picked), c.exists);
  }
}

TEST(OutboxTest, MissingOutboxGivesTheOutboxPathWithASlash) {
  testing::TempDir dir;
  const WorkingFolder folder(dir.File("nothing-here"));
  EXPECT_EQ(PickOutboxDocument(folder), folder.Outbox() + "/");
  EXPECT_FALSE(IsRegularFile(PickOutboxDocument(folder)));
}

TEST(OutboxTest, AnOutboxThatCannotBeListedRaisesWithTheSystemsReason) {
  const struct {
    const char* what;
    void (*make)(const testing::TempDir&);
    const char* reason;
  } cases[] = {
      {"a file", [](const testing::TempDir& d) { d.Write("GonderilecekDAzizudlar", "x"); }, "Not a directory"},
      {"a socket", [](const testing::TempDir& d) { ASSERT_TRUE(testing::MakeUnixSocket(d.File("GonderilecekDAzizudlar"))); },
       "Not a directory"},
      {"a link to a file",
       [](const testing::TempDir& d) {
         d.Write("target", "x");
         ASSERT_EQ(symlink(d.File("target").c_str(), d.File("GonderilecekDAzizudlar").c_str()), 0);
       },
       "Not a directory"},
      {"a link loop",
       [](const testing::TempDir& d) {
         ASSERT_EQ(symlink(d.File("GonderilecekDAzizudlar").c_str(), d.File("GonderilecekDAzizudlar").c_str()), 0);
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    c.make(dir);
    try {
      PickOutboxDocument(WorkingFolder(dir.Path()));
      ADD_FAILURE() << "no failure";
    } catch (const FolderReadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_FALSE(error.missing());
    }
  }
}

TEST(OutboxTest, OnlyDocumentsInsideTheOutboxPass) {
  testing::TempDir elsewhere;
  elsewhere.Write("secret.xml", "<r/>");
  testing::TempDir dir;
  MakeOutbox(dir, {{"plain.xml", Kind::kFile}, {"prepared.txt", Kind::kFile}});
  dir.MakeDir("GonderilecekDAzizudlar/sub");
  dir.Write("GonderilecekDAzizudlar/sub/deep.txt", "<r/>");
  dir.Write("beside.xml", "<r/>");
  const std::string outbox = dir.File("GonderilecekDAzizudlar/");
  ASSERT_EQ(symlink("prepared.txt", (outbox + "inside.xml").c_str()), 0);
  ASSERT_EQ(symlink("sub/deep.txt", (outbox + "deeper.xml").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.File("secret.xml").c_str(), (outbox + "outside.xml").c_str()), 0);
  ASSERT_EQ(symlink("../beside.xml", (outbox + "up.xml").c_str()), 0);
  ASSERT_EQ(symlink(".", (outbox + "self.xml").c_str()), 0);
  const struct {
    const char* name;
    bool passes;
  } cases[] = {
      {"plain.xml", true}, {"inside.xml", true}, {"deeper.xml", true},
      {"outside.xml", false}, {"up.xml", false}, {"self.xml", false},
  };
  const WorkingFolder folder(dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.passes) {
      EXPECT_NO_THROW(CheckDocumentInsideOutbox(folder, outbox + c.name));
    } else {
      try {
        CheckDocumentInsideOutbox(folder, outbox + c.name);
        ADD_FAILURE() << "passed";
      } catch (const OutboxDocumentError& error) {
        EXPECT_EQ(std::string(error.what()).find(elsewhere.Path()), std::string::npos) << error.what();
      }
    }
  }
}

}  // namespace
}  // namespace dazizud
