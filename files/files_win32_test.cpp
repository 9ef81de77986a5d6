// The working folder's files on Windows: the deployment's defaults and file, the outbox as
// FindFirstFileW shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "files/deployment_settings.h"
#include "files/outbox.h"
#include "files/working_folder.h"
#include "platform/file_kind.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

TEST(FilesWin32Test, TheDefaultWorkingFolderIsOnDriveC) {
  EXPECT_EQ(DefaultDeploymentSettings().WorkingFolder, "C:\\DAzizud");
}

TEST(FilesWin32Test, TheDeploymentFileBesideTheProgramIsRead) {
  testing::TempDir dir;
  dir.Write("dazizud.ini", "WorkingFolder=D:\\Kasa 3\\DAzizud\r\nConnectTimeout=7\r\n");
  const DeploymentSettings settings = LoadDeploymentSettings(dir.Path());
  EXPECT_EQ(settings.WorkingFolder, "D:\\Kasa 3\\DAzizud");
  EXPECT_EQ(settings.ConnectTimeout, 7);
}

TEST(FilesWin32Test, TheOutboxMatchesXmlInAnyCaseAndPicksInTheOrderNtfsLists) {
  testing::TempDir dir;
  dir.MakeDir("GonderilecekDAzizudlar");
  const WorkingFolder folder(dir.Path());
  EXPECT_EQ(PickOutboxDocument(folder), folder.Outbox() + "\\");  // empty
  for (const char* name : {"notes.txt", "c.xmlx", "b.Xml", "B2.XML", "a.xml.bak"}) {
    dir.Write(std::string("GonderilecekDAzizudlar/") + name, "<r/>");
  }
  const std::string picked = PickOutboxDocument(folder);
  EXPECT_EQ(picked, folder.Outbox() + "\\b.Xml");
  EXPECT_TRUE(IsRegularFile(picked));
  dir.MakeDir("GonderilecekDAzizudlar/A.xml");  // a folder listed first hides the documents
  EXPECT_EQ(PickOutboxDocument(folder), folder.Outbox() + "\\A.xml");
  EXPECT_FALSE(IsRegularFile(PickOutboxDocument(folder)));
}

}  // namespace
}  // namespace dazizud
