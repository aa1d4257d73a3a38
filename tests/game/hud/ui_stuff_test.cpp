// Pop-up messages and the store links, on the built-in scene.

#include <gtest/gtest.h>

#include <set>

#include "game/hud/ui_stuff.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

class UiStuffTest : public ::testing::Test {
protected:
    UiStuffTest() {
        // One frame passes before the hook is set, so a message from that frame would not be in
        // shown.
        scene.frames(1);
        FlowEvents::messageShown = [this](const std::string& text) { shown.push_back(text); };
    }

    UiStuff& ui() { return *scene.refs.ui; }
    // The template's parent, under which its copies live as siblings.
    engine::Object& shelf() { return *ui().txtSample->object().parent(); }
    /// The copies beside the template: the messages kept for showing.
    std::vector<engine::TextLabel*> copies() {
        std::vector<engine::TextLabel*> out;
        for (auto* child : shelf().children())
            if (child != &ui().txtSample->object()) out.push_back(child->getComponent<engine::TextLabel>());
        return out;
    }
    /// The copies on screen, oldest first.
    std::vector<engine::TextLabel*> shownCopies() {
        // Keeps the order of the children, so the last entry is the newest only while that order
        // follows the order of showing.
        std::vector<engine::TextLabel*> out;
        for (auto* label : copies())
            if (label->object().activeSelf()) out.push_back(label);
        return out;
    }

    FlowScene scene;
    std::vector<std::string> shown;
};

TEST_F(UiStuffTest, AMessageShowsOpaqueFadesOverASecondAndIsHidden) {
    // An alpha of 0.3 goes in and 1 is expected below: the colour is taken over, but each message
    // starts opaque.
    ui().ShowMessage("Head Shots !!!", {1, 0, 0, 0.3f});
    ui().ShowMessage("+1 Zombie Shots.", {0, 1, 0, 1});
    auto live = shownCopies();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0]->text(), "Head Shots !!!");
    EXPECT_EQ(live[0]->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(live[1]->text(), "+1 Zombie Shots.");
    EXPECT_TRUE(live[0]->object().activeInHierarchy());
    // A copy appears exactly where the template sits, while the template itself stays inactive.
    EXPECT_EQ(live[0]->object().localPosition(), ui().txtSample->object().localPosition());
    EXPECT_FALSE(ui().txtSample->object().activeSelf());
    EXPECT_EQ(shown, (std::vector<std::string>{"Head Shots !!!", "+1 Zombie Shots."}));

    scene.seconds(0.5);
    // Alpha falls evenly from 1 to 0 over a second, so half a second leaves about 0.5; the
    // tolerance covers about three frames at 60 Hz.
    EXPECT_NEAR(live[0]->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(live[1]->color.a, 0.5f, 0.05f);
    scene.seconds(0.55);
    // At 1.05 seconds both are hidden but still exist, which is why the pointers in live can still
    // be read.
    EXPECT_TRUE(shownCopies().empty());
    EXPECT_EQ(live[0]->text(), "");            // as the template, for the next message
    EXPECT_NE(ui().txtSample.get(), nullptr);  // the template stays for the next message
}

TEST_F(UiStuffTest, MessagesReuseHiddenCopiesAndMoreAreMadeOnlyWhenAllShow) {
    // Counted before any message, so a later difference means that copies were made.
    const std::size_t kept = copies().size();
    ASSERT_GT(kept, 0u);
    for (int round = 0; round < 3; ++round) {
        ui().ShowMessage("+1 Zombie Shots.", {0, 1, 0, 1});
        // Longer than the one-second fade, so each round finds the copy of the last one hidden
        // again.
        scene.seconds(1.1);
    }
    EXPECT_EQ(copies().size(), kept);

    // a burst larger than the kept copies: every message shows, the newest over the others
    for (std::size_t i = 0; i <= kept; ++i) ui().ShowMessage("Head Shots !!!", {1, 0, 0, 1});
    ui().ShowMessage("last", {1, 1, 1, 1});
    // The loop shows kept + 1 messages and "last" is one more. With 4 kept copies that is 5 + 1 =
    // 6 on screen, two of them newly made.
    EXPECT_EQ(shownCopies().size(), kept + 2);
    EXPECT_EQ(shownCopies().back()->text(), "last");
    scene.seconds(1.1);
    EXPECT_TRUE(shownCopies().empty());

    // every message is announced to the label listener, repeated texts too, as on a new label
    std::vector<std::string> changes;
    // Set once all copies are hidden and emptied, so the clearing of old texts is not recorded.
    engine::TextLabel::setChangeListener(
        [&](const engine::TextLabel&, const std::string& text) { changes.push_back(text); });
    ui().ShowMessage("last", {1, 1, 1, 1});
    ui().ShowMessage("last", {1, 1, 1, 1});
    // Removed before changes goes out of scope, as the listener holds a reference to it; no frame
    // has run, so no fade adds an entry.
    engine::TextLabel::setChangeListener(nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"last", "last"}));
}

TEST_F(UiStuffTest, StoreButtonsOpenStorePages) {
    scene.press("RateUs");
    scene.press("More");
    EXPECT_EQ(scene.services.device.openedUrls(),
              (std::vector<std::string>{"market://details?id=com.deadlane.game",
                                        "market://details?id=com.deadlane.game"}));

    // With several links, each call opens one of them; the set ignores order and repeats and asks
    // only that all three turn up.
    ui().gameLinks = {"a.one", "b.two", "c.three"};
    std::set<std::string> opened;
    // If the pick is even and random, the chance that 60 calls miss one of three links is about 3
    // × (2/3)^60, below one in a billion.
    for (int i = 0; i < 60; ++i) {
        ui().More();
        opened.insert(scene.services.device.openedUrls().back());
    }
    EXPECT_EQ(opened, (std::set<std::string>{"market://details?id=a.one", "market://details?id=b.two",
                                             "market://details?id=c.three"}));

    ui().gameLinks.clear();
    const auto before = scene.services.device.openedUrls().size();
    ui().More();
    // With no links left, More opens nothing and does not fall back to the game's own page.
    EXPECT_EQ(scene.services.device.openedUrls().size(), before);
}

TEST_F(UiStuffTest, RateUsUsesTheIdentifierTheProgramHandsOver) {
    // Changed after the scene is built, so RateUs has to read the identifier at the time of the
    // press.
    CorvanAddOns::ins->packageIdentifier = "org.example.deadlane";
    ui().RateUs();
    EXPECT_EQ(scene.services.device.openedUrls(),
              std::vector<std::string>{"market://details?id=org.example.deadlane"});
}

}  // namespace
}  // namespace game::test
