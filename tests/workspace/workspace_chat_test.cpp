#include <gtest/gtest.h>

#include "chat_server_client.h"
#include "workspace_fixture.h"

namespace quorvel {
namespace {

using nlohmann::json;
using testing::ChatServer;
using testing::eventually;
using testing::failure;
using testing::ok;

const json question = {{"messages", {{{"role", "user"}, {"content", "what is a monad"}}}}};

class WorkspaceChatTest : public ::testing::Test, protected testing::BridgeFixture {
 protected:
  void use(const std::string& route) {
    ASSERT_EQ(send("config.save", {{"endpoint", ChatServer::endpoint(route)}, {"model", "m"}, {"token", "key"}}), ok());
  }
};

TEST_F(WorkspaceChatTest, AChatTurnReachesTheServiceAndRepliesItsText) {
  use("/spaces");
  post("chat", question);
  waitForTimeline(2);
  EXPECT_EQ(timeline.back(), json({{"reply", ok({{"text", "  Hi  "}})}}));
  scheduler.runPosted();
  EXPECT_FALSE(bridge->requestPending());

  use("/status/429");
  post("chat", question);
  waitForTimeline(4);
  EXPECT_EQ(timeline.back(), json({{"reply", failure(AIFailure::status(429).message())}}));
}

TEST_F(WorkspaceChatTest, CancelAndAPageChangeEndTheTurnInFlight) {
  use("/slow");
  for (int round = 0; round < 2; ++round) {
    timeline.clear();
    post("chat", question);
    scheduler.runPosted();
    ASSERT_TRUE(eventually([&] { return ChatServer::hits("/slow") == round + 1; }));
    if (round == 0) {
      post("cancel");
      EXPECT_EQ(timeline.at(0), json({{"reply", ok()}}));
    } else {
      bridge->setRoute("voice");  // page selection
      bridge->cancel();
    }
    waitForTimeline(round == 0 ? 2 : 1);
    EXPECT_EQ(timeline.back(), json({{"reply", failure("Cancelled. Your draft was kept.")}}));
    EXPECT_TRUE(eventually([&] { return ChatServer::disconnects("/slow") == round + 1; }));
    scheduler.runPosted();
    EXPECT_FALSE(bridge->requestPending());
  }
}

}  // namespace
}  // namespace quorvel
