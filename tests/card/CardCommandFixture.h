#pragma once

// Command-line tests over the card fixture store (CardStoreFixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "card/CardStoreFixture.h"
#include "support/CliRunner.h"

namespace kv::cardtest {

// The fixture store with its reference files saved, and `home`, the "--home DIR " words for
// kelvane-cli; a missing kelvane-cli fails the test.
class FixtureCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
    SaveReferenceFiles(fixture.context);
    home = "--home " + ShellQuote(fixture.context.DataDir.string()) + " ";
  }
  FixtureContext fixture;
  std::string home;
};

}  // namespace kv::cardtest
