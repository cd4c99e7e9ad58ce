/*
 * Tests for the bridge's registry calls against a fake store, whose contents show keys and value
 * names in lower case. The six identifiers write, read, test and delete values, and test and
 * delete keys. Missing arguments reply with fixed texts, and a failing store replies with its own
 * message.
 */
#include "BridgeFakes.h"

namespace velarin::bridgetest {
namespace {

using BridgeRegistryCalls = TBridgeTest;

TEST_F(BridgeRegistryCalls, ValuesAndKeysGoThroughTheStore) {
  const json value = {{"key", "Software\\Acme"}, {"name", "Color"}};
  EXPECT_EQ(Result(13001, {{"key", "Software\\Acme"}, {"name", "Color"}, {"value", "red"}}), true);
  // Key and name turn up lower-cased in the store, so mixed-case requests find the same entry.
  EXPECT_EQ(Registry.Keys["software\\acme"]["color"], "red");
  EXPECT_EQ(Result(13002, value), "red");
  EXPECT_EQ(Result(13003, value), true);
  EXPECT_EQ(Result(13005, {{"key", "Software\\Acme"}}), true);
  EXPECT_EQ(Result(13004, value), true);
  // After the value delete (13004), the value test turns false and a second delete reports false.
  EXPECT_EQ(Result(13003, value), false);
  EXPECT_EQ(Result(13004, value), false);
  EXPECT_EQ(Result(13006, {{"key", "Software\\Acme"}}), true);
  EXPECT_EQ(Result(13005, {{"key", "Software\\Acme"}}), false);
  EXPECT_EQ(Result(13006, {{"key", "Software\\Acme"}}), false);
}

TEST_F(BridgeRegistryCalls, AMissingValueIsWrittenAndReadAsEmpty) {
  // Leaving out the value field writes an empty value. Reading a missing key also gives empty, but
  // the value test tells the two apart.
  EXPECT_EQ(Result(13001, {{"key", "App"}, {"name", "Blank"}}), true);
  EXPECT_EQ(Result(13003, {{"key", "App"}, {"name", "Blank"}}), true);
  EXPECT_EQ(Result(13002, {{"key", "App"}, {"name", "Blank"}}), "");
  EXPECT_EQ(Result(13002, {{"key", "Nowhere"}, {"name", "Blank"}}), "");
  EXPECT_EQ(Result(13003, {{"key", "Nowhere"}, {"name", "Blank"}}), false);
}

TEST_F(BridgeRegistryCalls, KeyAndNameAreRequired) {
  for (const int id : {13001, 13002, 13003, 13004, 13005, 13006}) {
    // All six calls need a key; only the four value calls below also need a name.
    EXPECT_EQ(Failure(id, {{"name", "Color"}}), "Missing registry key.") << id;
    EXPECT_EQ(Failure(id, {{"key", ""}, {"name", "Color"}}), "Missing registry key.") << id;
  }
  for (const int id : {13001, 13002, 13003, 13004}) {
    EXPECT_EQ(Failure(id, {{"key", "App"}}), "Missing value name.") << id;
    EXPECT_EQ(Failure(id, {{"key", "App"}, {"name", ""}}), "Missing value name.") << id;
  }
  // None of the failed calls wrote anything to the store.
  EXPECT_TRUE(Registry.Keys.empty());
}

TEST_F(BridgeRegistryCalls, AFailingStoreAnswersWithItsMessage) {
  Registry.FailWrites = true;
  // FailWrites makes the fake store fail, and its message is passed on unchanged as the reply.
  EXPECT_EQ(Failure(13001, {{"key", "App"}, {"name", "Color"}, {"value", "red"}}), "disk I/O error");
}

}  // namespace
}  // namespace velarin::bridgetest
