#include "api/way.h"

#include <gtest/gtest.h>

namespace {

TEST(Way, HoldsOneOfTwoForms) {
  auto socket = api::Way::socket("/run/yard.sock");
  EXPECT_TRUE(socket.is_socket());
  ASSERT_NE(socket.socket_path(), nullptr);
  EXPECT_EQ(*socket.socket_path(), "/run/yard.sock");
  EXPECT_EQ(socket.address_route(), nullptr);

  auto address = api::Address::parse_as("https://edge.example/y", api::AddressRole::Yard);
  ASSERT_TRUE(address);
  auto remote = api::Way::remote(*address, "dev-token", std::string("sess"), "north");
  EXPECT_FALSE(remote.is_socket());
  EXPECT_EQ(remote.socket_path(), nullptr);
  ASSERT_NE(remote.address_route(), nullptr);
  EXPECT_EQ(remote.address_route()->address.text(), "https://edge.example/y");
  EXPECT_EQ(remote.address_route()->device_token, "dev-token");
  EXPECT_EQ(remote.address_route()->session_token, "sess");
  EXPECT_EQ(remote.address_route()->edge_yard, "north");

  api::Way copy = remote;
  EXPECT_EQ(copy, remote);
  EXPECT_FALSE(copy == socket);
}

}  // namespace
