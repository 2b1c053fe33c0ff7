/*
 * Checks the format of a graph's registration name and the running object table's register, lookup
 * and revoke cycle, with the table keeping each graph alive until it is revoked.
 */
#include "platform/media/RunningObjectTable.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/media/GstFilterGraph.h"

namespace ostrel::media {
namespace {

TEST(RunningObjectTableTest, NameIsLowerCaseHexOfAddressAndPid) {
    // Only the low 32 bits of the address show: 0x12340badf00d gives 0badf00d, and pid 0x1a2b is
    // padded to 00001a2b.
    EXPECT_EQ("FilterGraph 0badf00d pid 00001a2b",
              GraphRegistrationName(reinterpret_cast<const void*>(uintptr_t{0x12340badf00d}), 0x1a2b));
    EXPECT_TRUE(std::regex_match(GraphRegistrationName(this, 1), std::regex("FilterGraph [0-9a-f]{8} pid 00000001")));
}

TEST(RunningObjectTableTest, RegisteredGraphIsFoundUntilRevokedAndKeptAlive) {
    auto& table = CRunningObjectTable::Instance();
    std::weak_ptr<IFilterGraph> weak;
    uint32_t cookie = 0;
    {
        auto graph = std::make_shared<CGstFilterGraph>();  // no file: nothing starts
        weak = graph;
        cookie = table.Register("FilterGraph 00000001 pid 00000002", graph);
    }
    ASSERT_NE(0u, cookie);
    EXPECT_FALSE(weak.expired()) << "the table keeps the graph alive";
    EXPECT_EQ(weak.lock(), table.Lookup("FilterGraph 00000001 pid 00000002"));
    EXPECT_TRUE(table.Revoke(cookie));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(table.Revoke(cookie));
    EXPECT_EQ(nullptr, table.Lookup("FilterGraph 00000001 pid 00000002"));
    EXPECT_EQ(0u, table.Register("", std::make_shared<CGstFilterGraph>()));
    EXPECT_EQ(0u, table.Register("x", nullptr));
}

}  // namespace
}  // namespace ostrel::media
