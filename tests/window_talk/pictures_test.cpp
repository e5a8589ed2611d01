// The files of letters: previews read a few at a time, once per shown yard; the rows of
// files and pages; failures; the overlay and its way back.
#include "window/rail/picture.h"
#include "window/talk/thread.h"
#include "window_talk/talk.h"

namespace window::test {
namespace {

std::string hex_id(int i) {
  std::string id = "ab" + std::to_string(i);
  while (id.size() < 12) id += "0";
  return id;
}

TEST(PictureOf, AReadBecomesAnImageOrOneLine) {
  using R = util::Result<std::optional<std::string>, api::Error>;
  const std::string id = "0123456789abcdef";
  struct Case {
    const char* name;
    R read;
    std::string line;  // empty: shown
  };
  const std::vector<Case> cases = {
      {"a PNG", R(std::optional<std::string>(png())), ""},
      {"a JPEG signature that does not decode", R(std::optional<std::string>("\xFF\xD8\xFF garbage")), ""},
      {"other bytes", R(std::optional<std::string>("GIF89a")), "image 01234567: neither a PNG nor a JPEG, and not shown"},
      {"none kept", R(std::optional<std::string>()), "image 01234567: the yard no longer has it"},
      {"an error", R(util::err(api::Error(api::Error::Refused{"gone", "no blob store"}))), "image 01234567: "},
  };
  for (const auto& c : cases) {
    auto p = rail::Picture::of(id, c.read, 240);
    if (c.line.empty()) {
      EXPECT_TRUE(p.shown()) << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<rail::Picture::Failed>(p.value)) << c.name;
      EXPECT_EQ(std::get<rail::Picture::Failed>(p.value).line.rfind(c.line, 0), 0u) << c.name;
    }
  }
  // A JPEG signature that does not decode is shown by the fallback, not a half image.
  auto bad = rail::Picture::of(id, R(std::optional<std::string>("\xFF\xD8\xFF garbage")), 240);
  EXPECT_FALSE(std::get<rail::Picture::Shown>(bad.value).image);
  // A large picture is kept at the preview's height, and as a PNG of that preview to
  // decode it from again after it was let go.
  auto big = rail::Picture::of(id, R(std::optional<std::string>(png(800, 600))), 240);
  const auto& shown = std::get<rail::Picture::Shown>(big.value);
  EXPECT_EQ(shown.image->size().h, 240);
  ASSERT_TRUE(shown.preview);
  auto again = kit::Image::decode(*shown.preview);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value()->size().w, shown.image->size().w);
  EXPECT_EQ(again.value()->raster()->pixel(7, 7), shown.image->raster()->pixel(7, 7)) << "losing nothing";
  EXPECT_FALSE(std::get<rail::Picture::Shown>(bad.value).preview);
}

TEST(PictureOf, TheIdIsCutAfterEightBytesUnlessThatSplitsACharacter) {
  EXPECT_EQ(rail::short_id("abc"), "abc");
  EXPECT_EQ(rail::short_id("0123456789"), "01234567");
  EXPECT_EQ(rail::short_id("0123456é9"), "0123456é9");
}

TEST_F(Talk, FilesAreDrawnByTheirKindWithTheirSizes) {
  const std::string files = "[" + file_json("aa01", "image/png; charset=x", 2048, "a.png") + "," +
                            file_json("aa02", "text/html ; q=1", 1023) + "," + file_json("aa03", "text/plain", 1048576) +
                            "," + file_json("aa04", "text/plain", 1048575, "b.txt") + "," +
                            file_json("aa05", "image/png", 10, "c.png", "too big") + "]";
  start({{4, "cy", "", files}});
  const std::string d = dump();
  // The sizes stand whatever the web view's check says by the time of the drawing.
  for (const char* part : {"a.png, 2 KiB", "page, 1023 bytes", "file, 1.0 MiB", "b.txt, 1023 KiB",
                           "c.png, 10 bytes, not taken: too big"}) {
    EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
  }
  EXPECT_TRUE(st().view_wanted);
}

TEST_F(Talk, FileAndPageRowsFollowTheWebViewsCheck) {
  start({{4, "cy", "", "[" + file_json("aa01", "text/plain", 10, "b.txt") + "," + file_json("aa02", "text/html", 20) +
                           "]"}});
  auto up = support::FakeServer::tcp();
  up->fallback(support::answer(support::http(404, "none")));
  std::string closed;
  {
    auto gone = support::FakeServer::tcp();
    closed = "http://127.0.0.1:" + std::to_string(gone->port()) + "/";
  }
  auto at = [](const support::FakeServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/"; };
  struct Case {
    const char* name;
    std::string web_view, address;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"answering", at(*up), "", {"file open aa01", "page open aa02"}},
      {"nothing listening", closed, "", {"the web view is not reached: start it with shuntr web start"}},
      {"a far yard without one", "", "https://yard.example.net",
       {"this yard's web view is not set: set it in the settings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      settings::Settings next = w.settings;
      for (auto& y : next.yards) {
        if (y.name != w.yard_name) continue;
        y.web_view = c.web_view;
        y.address = c.address;
        y.token_file = c.address.empty() ? "" : "far.token";
      }
      w.set(next, cx);
    });
    for (const auto& line : c.lines) EXPECT_TRUE(eventually_shows(line)) << line << "\n" << dump();
  }
}

TEST_F(Talk, AtMostFourImagesAreReadAtOnceEachOnceInOrder) {
  HeldBlobs blobs;
  std::string files = "[";
  for (int i = 0; i < 10; ++i) {
    yard->route("/blobs/" + hex_id(i), blobs.serve(hex_id(i), png()));
    files += (i ? "," : "") + file_json(hex_id(i), "image/png", 70);
  }
  files += "]";
  start({{4, "cy", "ten pictures", files}});
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.chat.picture_cache.size() == 10 &&
           std::all_of(c.chat.picture_cache.begin(), c.chat.picture_cache.end(),
                       [](const auto& e) { return e.second.shown(); });
  }));
  EXPECT_EQ(blobs.most, 4);
  EXPECT_EQ(blobs.served, 10) << "one read per blob";
  ASSERT_EQ(blobs.order.size(), 10u);
  std::vector<std::string> first(blobs.order.begin(), blobs.order.begin() + 4);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{hex_id(0), hex_id(1), hex_id(2), hex_id(3)})) << "in the order listed";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.pictures(cx); });
  EXPECT_EQ(blobs.served, 10) << "a shown picture is not read again";
  EXPECT_TRUE(shows("image open " + hex_id(0)));
}

TEST_F(Talk, PreviewsPastTheirBudgetAreLetGoOutOfSightAndComeBackWhenDrawn) {
  HeldBlobs blobs;
  std::vector<LetterSpec> letters;
  for (int i = 0; i < 10; ++i) {
    yard->route("/blobs/" + hex_id(i), blobs.serve(hex_id(i), png(40, 30)));
    letters.push_back({static_cast<std::uint64_t>(4 + i), "cy", "", "[" + file_json(hex_id(i), "image/png", 70) + "]"});
  }
  start(letters);
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.chat.picture_cache.size() == 10 &&
           std::all_of(c.chat.picture_cache.begin(), c.chat.picture_cache.end(),
                       [](const auto& e) { return e.second.shown(); });
  }));
  // Room for three decoded previews, while the thread shows the last ones.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.chat.preview_budget = 3 * 40 * 30 * 4;
    cx.notify();
  });
  driver->run_until_parked();
  auto decoded = [&](int i) {
    const auto& shown = std::get<rail::Picture::Shown>(st().chat.picture_cache.at(hex_id(i)).value);
    return shown.image != nullptr;
  };
  auto drawn = [&](int i) {
    const kit::Node* n = driver->window().find("image open " + hex_id(i));
    return n && n->kind == kit::Node::Kind::Image;
  };
  int kept = 0, in_sight = 0;
  for (int i = 0; i < 10; ++i) {
    kept += decoded(i);
    if (driver->window().find("image open " + hex_id(i))) {
      ++in_sight;
      EXPECT_TRUE(drawn(i) && decoded(i)) << "a picture in sight is never let go: " << i;
    }
  }
  ASSERT_GT(in_sight, 0);
  EXPECT_LE(kept, std::max(3, in_sight));
  int gone = -1;
  for (int i = 0; i < 10 && gone < 0; ++i)
    if (!decoded(i)) gone = i;
  ASSERT_GE(gone, 0) << "past the budget, pictures out of sight are let go";

  // Scrolled to, a picture let go is decoded again from what was kept, not read again.
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    const auto& rows = c.thread->rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].kind == talk::Row::Body && c.thread->entries[rows[r].entry].seq == static_cast<std::uint64_t>(4 + gone)) {
        c.view.talk_scroll.scroll_to_item(r);
      }
    }
    cx.notify();
  });
  ASSERT_TRUE(driver->run_until([&] { return drawn(gone); }, 5000ms)) << dump();
  EXPECT_TRUE(decoded(gone));
  EXPECT_EQ(blobs.served, 10) << "one read per blob";
  const auto b = driver->bounds("image open " + hex_id(gone));
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->w / b->h, 40.0f / 30.0f, 0.01f) << "in its proportions";
}

TEST_F(Talk, AReadOfALeftYardIsDroppedAndReadAgainLater) {
  yard->blob(hex_id(1), png());
  start({{4, "cy", "", "[" + file_json(hex_id(1), "image/png", 70) + "]"}});
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.chat.picture_cache.count(hex_id(1)) && c.chat.picture_cache.at(hex_id(1)).shown();
  }));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.chat.picture_cache.clear();
    c.pictures(cx);
    ASSERT_EQ(c.chat.picture_reading.size(), 1u);
    // Leaving the yard while the read is on its way.
    ++c.leave_count;
    c.chat.picture_cache.clear();
  });
  EXPECT_TRUE(st().chat.picture_cache.empty()) << "the read came back to a yard that was left";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.pictures(cx); });
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.chat.picture_cache.count(hex_id(1)) && c.chat.picture_cache.at(hex_id(1)).shown();
  }));
}

TEST_F(Talk, AYardWithoutAClientLeavesItsImagesBeingRead) {
  start({{4, "cy", "", "[" + file_json(hex_id(1), "image/png", 70) + "]"}});
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.chat.picture_cache.clear();
    c.shown_yard().client.reset();
    c.pictures(cx);
    cx.notify();
  });
  EXPECT_TRUE(shows("image, 70 bytes…")) << dump();
  EXPECT_TRUE(st().chat.picture_reading.empty());
}

TEST_F(Talk, TheDrawersBeadHasItsPicturesRead) {
  yard->blob(hex_id(5), png());
  start();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    api::Bead b;
    b.id = "b-1";
    api::BeadNote n;
    n.files = {api::BlobRef{hex_id(5), "image/png", 70, "", ""}};
    b.notes = {n};
    c.shown_yard().model->beads["b-1"] = b;
    c.drawer_bead = "b-1";
    c.pictures(cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.chat.picture_cache.count(hex_id(5)) && c.chat.picture_cache.at(hex_id(5)).shown();
  }));
}

TEST_F(Talk, FailedReadsShowTheirLine) {
  yard->blob(hex_id(2), "not a picture");
  start({{4, "cy", "", "[" + file_json(hex_id(1), "image/png", 70) + "," + file_json(hex_id(2), "image/jpeg", 70) + "]"}});
  ASSERT_TRUE(eventually_shows("image ab100000: the yard no longer has it")) << dump();
  ASSERT_TRUE(eventually_shows("image ab200000: neither a PNG nor a JPEG, and not shown")) << dump();
}

TEST_F(Talk, ThePictureOpensFullSizeAndTheFocusComesBack) {
  yard->blob(hex_id(1), png(3000, 2000));
  start({{4, "cy", "", "[" + file_json(hex_id(1), "image/png", 9000) + "]"}});
  ASSERT_TRUE(until([&](const Cabwright& c) {
    auto it = c.chat.picture_cache.find(hex_id(1));
    return it != c.chat.picture_cache.end() && it->second.shown();
  }));
  driver->run_until_parked();
  ASSERT_TRUE(driver->click("composer"));
  driver->run_until_parked();
  ASSERT_TRUE(st().words.read().focus.is_focused(driver->window()));
  ASSERT_TRUE(driver->click("image open " + hex_id(1)));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.chat.image_full.has_value(); }));
  driver->run_until_parked();
  EXPECT_TRUE(shows("image overlay"));
  EXPECT_EQ(st().chat.image_full->second->size().w, 3000) << "the overlay's own full frame";
  // Scaled down to leave 2 rem each side, in its proportions.
  const auto b = driver->bounds("image full");
  ASSERT_TRUE(b);
  const float rem = driver->window().rem_size();
  const auto win = driver->window().size();
  EXPECT_NEAR(b->w / b->h, 1.5f, 0.01f);
  EXPECT_LE(b->w, win.w - 4 * rem + 0.5f);
  EXPECT_LE(b->h, win.h - 4 * rem + 0.5f);
  ASSERT_TRUE(driver->click("image full"));
  driver->run_until_parked();
  EXPECT_TRUE(st().layers.image_open) << "a click on the picture keeps it open";
  ASSERT_TRUE(driver->click("image close"));
  driver->run_until_parked();
  EXPECT_FALSE(st().layers.image_open);
  EXPECT_FALSE(st().chat.image_full) << "the full frame goes with the overlay";
  EXPECT_TRUE(st().words.read().focus.is_focused(driver->window()));
}

TEST_F(Talk, AnOverlayOnAFailedPictureKeepsItsLineAndTheBackdropClosesIt) {
  start();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.chat.picture_cache[hex_id(9)] = rail::Picture{rail::Picture::Failed{"image ab900000: the yard no longer has it"}};
    if (auto* win = cx.app().window(c.window_handle)) c.open_image(hex_id(9), 10, *win, cx);
  });
  ASSERT_TRUE(driver->click("image line " + hex_id(9)));
  driver->run_until_parked();
  EXPECT_TRUE(st().layers.image_open);
  driver->click_at({4, 4});
  driver->run_until_parked();
  EXPECT_FALSE(st().layers.image_open);
}

}  // namespace
}  // namespace window::test
