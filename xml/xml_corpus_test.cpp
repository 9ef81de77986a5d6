// One corpus, both readers: every file of xml/testdata must give the tree or the kind of
// failure its .expect file names, with libxml2 on Linux and with XmlLite on Windows. Files
// under documents/ are loaded as files (the encoding found by the XML rules), files under
// answers/ as UTF-8 text, the way the integrator's answers are. Each valid one is also cut
// short at every byte (about 256 times past 512 bytes), and every cut must fail as malformed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xml/xml_errors.h"
#include "xml/xml_reader.h"

namespace dazizud {
namespace {

namespace fs = std::filesystem;

const std::string kTestData = DAZIZUD_XML_TESTDATA;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value quoted on one line: printable ASCII as it is, everything else as \xNN; a long value
// by its length, its start and a checksum, so a dump stays readable.
std::string Quote(const std::string& value) {
  std::string quoted = "\"";
  const std::size_t shown = value.size() > 120 ? 40 : value.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == '\\' || c == '"') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      quoted += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      quoted += hex;
    }
  }
  quoted += '"';
  if (shown < value.size()) {
    unsigned long long hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : value) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char tail[64];
    std::snprintf(tail, sizeof tail, "... (%zu bytes, fnv %016llx)", value.size(), hash);
    quoted += tail;
  }
  return quoted;
}

// The tree, one node a line, children indented by two spaces.
void Dump(const XmlNode& node, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  switch (node.kind) {
    case XmlNodeKind::kElement:
      out += "element " + node.qualified_name + " local=" + node.local_name + " ns=" + Quote(node.namespace_uri) + "\n";
      for (const XmlNode& child : node.children) Dump(child, depth + 1, out);
      return;
    case XmlNodeKind::kText: out += "text " + Quote(node.value); break;
    case XmlNodeKind::kCData: out += "cdata " + Quote(node.value); break;
    case XmlNodeKind::kComment: out += "comment " + Quote(node.value); break;
    case XmlNodeKind::kProcessingInstruction: out += "pi " + node.qualified_name + " " + Quote(node.value); break;
  }
  out += "\n";
}

std::string KindName(XmlFailureKind kind) {
  switch (kind) {
    case XmlFailureKind::kOther: return "other";
    case XmlFailureKind::kUnreadable: return "unreadable";
    case XmlFailureKind::kMalformed: return "malformed";
    case XmlFailureKind::kDocumentType: return "document type";
    case XmlFailureKind::kTooDeep: return "too deep";
  }
  return "?";
}

enum class Loader { kFile, kText };

// What a load gives, in the form of the .expect files: the tree, or "fails: <kind>".
// message receives the failure's words for the trace.
std::string Outcome(Loader loader, const std::string& bytes, const std::string& path, std::string* message) {
  try {
    const XmlDocument document = loader == Loader::kFile ? LoadXmlFile(path) : LoadXmlText(bytes);
    std::string out;
    Dump(document.root, 0, out);
    return out;
  } catch (const XmlError& error) {
    if (message != nullptr) *message = error.what();
    return "fails: " + KindName(error.kind()) + "\n";
  }
}

struct CorpusFile {
  Loader loader;
  fs::path path;
  std::string bytes;
  std::string expected;
};

std::vector<CorpusFile> Corpus() {
  std::vector<CorpusFile> files;
  for (const auto& [folder, loader] : {std::pair{"documents", Loader::kFile}, std::pair{"answers", Loader::kText}}) {
    std::vector<fs::path> paths;
    std::error_code missing;  // reported by CorpusIsFound, not by a crash while the cases are listed
    for (const auto& entry : fs::directory_iterator(fs::path(kTestData) / folder, missing)) {
      if (entry.path().extension() == ".xml") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
      fs::path expect = path;
      expect.replace_extension(".expect");
      files.push_back({loader, path, ReadBytes(path), ReadBytes(expect)});
    }
  }
  return files;
}

std::string NameOf(const CorpusFile& file) {
  return file.path.parent_path().filename().string() + "/" + file.path.filename().string();
}

// Bytes that may follow a document's end: white space, in UTF-8 or either half of UTF-16.
bool OnlyTrailingBlanks(const std::string& bytes, std::size_t from) {
  return bytes.find_first_not_of(std::string(" \t\r\n\0", 5), from) == std::string::npos;
}

// Cases are named after their files (CaseName); this keeps gtest from dumping their bytes.
void PrintTo(const CorpusFile& file, std::ostream* out) { *out << NameOf(file); }

std::vector<CorpusFile> ValidFiles() {
  std::vector<CorpusFile> valid;
  for (CorpusFile& file : Corpus()) {
    if (!file.expected.starts_with("fails:")) valid.push_back(std::move(file));
  }
  return valid;
}

// One case per file, so each stays well inside its time limit and the cases run side by side.
class XmlCorpusTest : public ::testing::TestWithParam<CorpusFile> {};
class XmlCorpusCutTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(XmlCorpusTest, GivesItsTreeOrItsKindOfFailure) {
  const CorpusFile& file = GetParam();
  SCOPED_TRACE(NameOf(file));
  ASSERT_FALSE(file.expected.empty()) << "no .expect file";
  std::string message;
  EXPECT_EQ(Outcome(file.loader, file.bytes, file.path.string(), &message), file.expected) << message;
}

TEST_P(XmlCorpusCutTest, EveryCutFailsAsMalformed) {
  const CorpusFile& file = GetParam();
  testing::TempDir dir;
  const std::string cut_path = dir.File("cut.xml");
  // Every byte of a small file; about 256 cuts of a larger one (under wine each cut of a file
  // costs a few milliseconds), at an odd step so that UTF-16 is cut inside and between its
  // units. The named cuts of the corpus stand at each kind of point.
  const std::size_t step = file.bytes.size() <= 512 ? 1 : (file.bytes.size() / 256) | 1;
  for (std::size_t cut = 0; cut < file.bytes.size(); cut += step) {
    if (OnlyTrailingBlanks(file.bytes, cut)) break;
    const std::string prefix = file.bytes.substr(0, cut);
    if (file.loader == Loader::kFile) dir.Write("cut.xml", prefix);
    std::string message;
    const std::string outcome = Outcome(file.loader, prefix, cut_path, &message);
    ASSERT_EQ(outcome, "fails: malformed\n") << NameOf(file) << " cut after " << cut << " bytes: " << message;
  }
}

std::string CaseName(const ::testing::TestParamInfo<CorpusFile>& info) {
  std::string name = NameOf(info.param);
  name = name.substr(0, name.size() - 4);  // without ".xml"
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, XmlCorpusTest, ::testing::ValuesIn(Corpus()), CaseName);
INSTANTIATE_TEST_SUITE_P(ValidFiles, XmlCorpusCutTest, ::testing::ValuesIn(ValidFiles()), CaseName);

TEST(XmlCorpusSizeTest, CorpusIsFound) {
  const std::vector<CorpusFile> corpus = Corpus();
  EXPECT_GE(corpus.size(), 80u) << "corpus not found in " << kTestData;
  EXPECT_GE(ValidFiles().size(), 20u);
}

}  // namespace
}  // namespace dazizud
