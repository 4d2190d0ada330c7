#pragma once

// Command-line tests over the card fixture store (CardStoreFixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "card/CardStoreFixture.h"
#include "support/CliRunner.h"

namespace kv::cardtest {

// The fixture store with its reference files saved, and `home`, the "--home DIR " words for
// kelvane-cli; skipped when kelvane-cli is not built.
class FixtureCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(KELVANE_CLI_PATH)) GTEST_SKIP() << "kelvane-cli not built";
    SaveReferenceFiles(fixture.context);
    home = "--home " + ShellQuote(fixture.context.DataDir.string()) + " ";
  }
  FixtureContext fixture;
  std::string home;
};

}  // namespace kv::cardtest
