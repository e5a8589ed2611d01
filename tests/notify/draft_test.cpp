#include <gtest/gtest.h>

#include "draft/drafts.h"

namespace {

TEST(Rejoin, PutsOneSpaceBetweenTwoTexts) {
  EXPECT_EQ(draft::rejoin("a", "b"), "a b");
  EXPECT_EQ(draft::rejoin("", "b"), "b");
  EXPECT_EQ(draft::rejoin("a", ""), "a");
  EXPECT_EQ(draft::rejoin("", ""), "");
}

TEST(Drafts, RestoredFilesGoFirstAndARefusalMarksTheFileWhereverItIs) {
  draft::Drafts d;
  d.yard = "main";
  d.entry("ada").attachments.push_back({3, "c", std::nullopt, {}, 0});
  d.restore("ada", {{1, "a", std::nullopt, {}, 0}, {2, "b", std::nullopt, {}, 0}});
  d.yard = "far";
  d.refuse(2, "too large");
  const auto& files = d.by_yard["main"]["ada"].attachments;
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].id, 1u);
  EXPECT_EQ(files[2].id, 3u);
  EXPECT_EQ(files[1].refused, "too large");
  EXPECT_TRUE(d.entry("ada").text.empty()) << "the far yard has its own drafts";
}

}  // namespace
