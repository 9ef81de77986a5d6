// The clock, the GUIDs and the installation's folders on Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/folder_listing.h"
#include "platform/install_folders.h"
#include "platform/file_kind.h"
#include "platform/system_clock.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

// Bias counts minutes west of UTC and grows by the daylight bias only while summer time is in
// force: Bias -180 with bias 0 gives 10800 seconds.
TEST(SystemWin32Test, LocalTimeCarriesTheZonesOffset) {
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = GetTimeZoneInformation(&zone);
  const long bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
  SystemClock clock;
  const LocalTime now = clock.Now();
  EXPECT_EQ(now.utc_offset_seconds, -bias * 60);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(now.year, local.wYear);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LT(now.millisecond, 1000);
}

TEST(SystemWin32Test, IstanbulIsThreeHoursEastOfUtc) {
  // The test stage runs with TZ=Europe/Istanbul, which has kept +03:00 all year since 2016.
  EXPECT_EQ(SystemClock().Now().utc_offset_seconds, 3 * 3600);
}

TEST(SystemWin32Test, TheInstallationsFolders) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // The folder is checked to have no trailing backslash, because callers add "\\" and a name.
  EXPECT_TRUE(IsRegularFile(folder + "\\platform_test.exe")) << folder;
  EXPECT_FALSE(folder.ends_with("\\")) << folder;
  EXPECT_TRUE(SystemDeploymentFile().ends_with(":\\ProgramData\\DAzizud\\dazizud.ini")) << SystemDeploymentFile();
  EXPECT_EQ(DefaultWorkingFolder(), "C:\\DAzizud");
}

TEST(SystemWin32Test, ListingGivesEveryEntryButTheDotsAndFailsOnAMissingFolder) {
  testing::TempDir dir;
  dir.Write("b.xml", "");
  dir.Write("A.XML", "");
  dir.MakeDir("c.xml");
  // The trailing backslash must still list the folder; the set ignores order and the size check
  // rules out duplicates and the dot entries.
  const std::vector<std::string> names = ListFolderNames(dir.Path() + "\\");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"A.XML", "b.xml", "c.xml"}));
  EXPECT_EQ(names.size(), 3u);
  // An empty folder gives an empty list, while a missing path or a file raises FolderReadError.
  EXPECT_TRUE(ListFolderNames(dir.File("c.xml")).empty());
  EXPECT_THROW(ListFolderNames(dir.File("missing")), FolderReadError);
  EXPECT_THROW(ListFolderNames(dir.File("b.xml")), FolderReadError);
}

}  // namespace
}  // namespace dazizud
