// Reads the version resource of a built Windows executable back through the system's own
// reader (GetFileVersionInfoW, VerQueryValueW), as Explorer's Details tab and an installer do.
//
//   version_resource_test <executable> <original file name> <file description>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring g_executable;
std::wstring g_file_name;
std::wstring g_description;

std::wstring Wide(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

class VersionResource : public testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(g_executable.c_str(), &ignored);
    ASSERT_NE(size, 0u) << Narrow(g_executable) << " has no version resource (error " << GetLastError() << ")";
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(g_executable.c_str(), 0, size, data_.data()));
  }

  // The value at a sub-block path; nullptr when the resource lacks it.
  const void* Query(const std::wstring& path, UINT* length) {
    void* value = nullptr;
    *length = 0;
    if (!VerQueryValueW(data_.data(), path.c_str(), &value, length)) return nullptr;
    return value;
  }

  std::string Text(const std::wstring& key) {
    UINT length = 0;
    const auto* value = static_cast<const wchar_t*>(Query(L"\\StringFileInfo\\040904B0\\" + key, &length));
    if (value == nullptr) return "<missing>";
    std::wstring text(value, length);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return Narrow(text);
  }

  std::vector<std::uint8_t> data_;
};

TEST_F(VersionResource, FixedPartCarriesTheProjectVersion) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const WORD expected[4] = {DAZIZUD_EXPECTED_VERSION_PARTS};
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(expected[1], expected[0])));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(expected[3], expected[2])));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionResource, TranslationIsEnglishUnicode) {
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  ASSERT_GE(length, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResource, TextsNameProductVersionAndPublisher) {
  const struct {
    const wchar_t* key;
    std::string expected;
  } cases[] = {
      {L"ProductName", DAZIZUD_EXPECTED_PRODUCT},
      {L"ProductVersion", DAZIZUD_EXPECTED_VERSION},
      {L"FileVersion", DAZIZUD_EXPECTED_VERSION},
      {L"CompanyName", DAZIZUD_EXPECTED_PUBLISHER},
      {L"LegalCopyright", DAZIZUD_EXPECTED_COPYRIGHT},
      {L"FileDescription", Narrow(g_description)},
      {L"OriginalFilename", Narrow(g_file_name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.key));
    EXPECT_EQ(Text(c.key), c.expected);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: version_resource_test <executable> <original file name> <file description>\n");
    return 2;
  }
  g_executable = Wide(argv[1]);
  g_file_name = Wide(argv[2]);
  g_description = Wide(argv[3]);
  return RUN_ALL_TESTS();
}
