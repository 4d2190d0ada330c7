// The imports of exchange files into the user's Filter.txt, Param.txt and Ratio.txt: a file
// without a line would empty the user's file, so it is refused unless the user allows it; a FIFO
// chosen as the file is refused at once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "selection/ExchangeImport.h"
#include "selection/FilterExchange.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"
#include "selection/ParamFile.h"
#include "selection/RatioFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// One kind of exchange import over one context: imports `source` (whose bytes are `bytes`) and
// says whether it was taken.
struct ExchangeKind {
  const char* name;
  fs::path (*userFile)(const ProgramContext& context);
  std::function<bool(ProgramContext&, const fs::path& source, const std::string& bytes,
                     EmptyImport empty)>
      import;
};

void PrintTo(const ExchangeKind& kind, std::ostream* out) { *out << kind.name; }

const ExchangeKind kKinds[] = {
    {"Filter", [](const ProgramContext& c) { return FilterFilePath(c); },
     [](ProgramContext& c, const fs::path& source, const std::string&, EmptyImport empty) {
       const FilterImportResult result = ImportFilterFile(source, FilterFilePath(c), empty);
       EXPECT_EQ(result.empty, !result.imported);
       return result.imported;
     }},
    {"Param", [](const ProgramContext& c) { return ParamFile(c.DataDir); },
     [](ProgramContext& c, const fs::path&, const std::string& bytes, EmptyImport empty) {
       const ParamImportResult result = ImportParamFile(c, bytes, empty);
       EXPECT_EQ(result.Empty, !result.Accepted);
       return result.Accepted;
     }},
    {"Ratio", [](const ProgramContext& c) { return RatioFile(c.DataDir); },
     [](ProgramContext& c, const fs::path&, const std::string& bytes, EmptyImport empty) {
       return ImportRatioFile(c, bytes, empty).has_value();
     }},
};

class EmptyExchange : public ::testing::TestWithParam<ExchangeKind> {
 protected:
  void SetUp() override {
    m_context.DataDir = m_dir.path();
    ASSERT_TRUE(MakeFolders(m_context.StorePath()));
    WriteFileAtomically(UserFile(), "the user's own lines\r\n");
  }
  fs::path UserFile() const { return GetParam().userFile(m_context); }
  bool Import(const std::string& bytes, EmptyImport empty) {
    const fs::path source = m_dir.path() / "chosen.txt";
    WriteFileAtomically(source, bytes);
    return GetParam().import(m_context, source, bytes, empty);
  }

  TempDir m_dir;
  ProgramContext m_context;
};

TEST_P(EmptyExchange, NeverEmptiesTheUsersFileUnlessAllowed) {
  for (const std::string bytes : {"", "\r\n", " \r\n\t\r\n"}) {
    EXPECT_FALSE(Import(bytes, EmptyImport::Refuse)) << "[" << bytes << "]";
    EXPECT_EQ(ReadFileBytes(UserFile()), std::optional<std::string>("the user's own lines\r\n"));
  }
  EXPECT_TRUE(Import("", EmptyImport::Allow));
  EXPECT_EQ(ReadFileBytes(UserFile()), std::optional<std::string>(""));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyExchange, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExchangeImport, EmptyMeansNoLineWithAnythingButBlanks) {
  EXPECT_TRUE(IsEmptyExchange(""));
  EXPECT_TRUE(IsEmptyExchange("\r\n \t\n\r"));
  EXPECT_FALSE(IsEmptyExchange("a"));
  EXPECT_FALSE(IsEmptyExchange("\r\n,\r\n"));
}

TEST(ExchangeImport, AFifoChosenAsTheFileIsRefusedAtOnce) {
  TempDir dir;
  const fs::path fifo = dir.path() / "20190720Filter.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  WriteFileAtomically(dir.path() / "Filter.txt", "kept\r\n");
  ::alarm(20);  // a wait for a writer at the FIFO's other end would never end
  EXPECT_THROW(ImportFilterFile(fifo, dir.path() / "Filter.txt"), KvError);
  EXPECT_FALSE(ReadFileBytesIfReadable(fifo).has_value());
  ::alarm(0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "Filter.txt"), std::optional<std::string>("kept\r\n"));
}

}  // namespace
}  // namespace kv
