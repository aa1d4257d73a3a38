/*
 * Runs short scripts through parseTimeline, checkControlNames and loadTimeline and compares the
 * events or the error text that come back. Parsing turns text into events sorted by time, or fails
 * with a message that names the file and the line. The name check then works on a parsed timeline
 * and a scene's lists of names, while loading adds checks on the file itself. Each case has its
 * own Timeline and error string, so a failure in one does not colour the next.
 */
#include "app/script/input_timeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace app {
namespace {

using Verb = TimelineEvent::Verb;

TEST(InputTimeline, ReadsEveryVerbInTimeOrderKeepingFileOrderAtTheSameTime) {
    // The lines are out of time order and mix indents, a tab and a carriage return: 'key up Left'
    // at 2 s stands before 'key down Left' at 0.5 s, and four lines share the time 1 s.
    const char* text =
        "# a scripted start\n"
        "\n"
        "2    key up Left\n"
        "0.5  key down Left\n"
        "  1  touch 3 began 640.5 360\n"
        "1    touch 3 ended 700 -10\n"
        "1    tilt -0.25\n"
        "1    platform iphone\n"
        "3    press Start Button\n"
        "3    hold Fire\n"
        "4\trelease Fire\n"
        "5    slider Car Sensitivity 0.75\r\n"
        "6    quit\n"
        "7    screen 1920 1080\n";
    Timeline t;
    std::string error;
    ASSERT_TRUE(parseTimeline(text, "in.txt", t, error)) << error;
    // Fourteen lines give twelve events, because the comment and the blank line yield none.
    ASSERT_EQ(t.size(), 12u);

    EXPECT_EQ(t[0].verb, Verb::Key);
    EXPECT_EQ(t[0].t, 0.5);
    EXPECT_TRUE(t[0].down);
    EXPECT_EQ(t[0].key, engine::Key::Left);
    EXPECT_EQ(t[0].line, 4);

    // The next four events all fall at 1 s, so only a stable sort keeps them as written. Were they
    // swapped, the finger could end before it began.
    EXPECT_EQ(t[1].verb, Verb::Touch);
    EXPECT_EQ(t[1].fingerId, 3);
    EXPECT_EQ(t[1].phase, engine::TouchPhase::Began);
    EXPECT_EQ(t[1].position, engine::Vec2(640.5f, 360.f));
    EXPECT_EQ(t[2].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(t[2].position, engine::Vec2(700.f, -10.f));
    EXPECT_EQ(t[3].verb, Verb::Tilt);
    EXPECT_FLOAT_EQ(t[3].value, -0.25f);
    EXPECT_EQ(t[4].verb, Verb::Platform);
    EXPECT_EQ(t[4].platform, engine::Platform::IPhone);

    EXPECT_EQ(t[5].verb, Verb::Key);
    EXPECT_FALSE(t[5].down);
    EXPECT_EQ(t[5].line, 3);

    EXPECT_EQ(t[6].verb, Verb::Press);
    // A control's name runs to the end of the line, so it may contain spaces.
    EXPECT_EQ(t[6].name, "Start Button");
    EXPECT_EQ(t[7].verb, Verb::Hold);
    EXPECT_EQ(t[8].verb, Verb::Release);
    EXPECT_EQ(t[8].name, "Fire");
    EXPECT_EQ(t[9].verb, Verb::Slider);
    // Only the last word of a slider line is the value and the words between are the name. The
    // carriage return before the newline must not end up in the number.
    EXPECT_EQ(t[9].name, "Car Sensitivity");
    EXPECT_FLOAT_EQ(t[9].value, 0.75f);
    EXPECT_EQ(t[10].verb, Verb::Quit);
    EXPECT_EQ(t[11].verb, Verb::Screen);
    EXPECT_EQ(t[11].width, 1920);
    EXPECT_EQ(t[11].height, 1080);
}

TEST(InputTimeline, ABadLineIsNamedByNumberAndNothingIsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 key down A\n# fine\n1 jump\n", "in.txt:3: unknown verb 'jump'"},
        {"soon press Start\n", "in.txt:1: bad time 'soon'"},
        {"-1 press Start\n", "in.txt:1: bad time '-1'"},
        {"nan press Start\n", "in.txt:1: bad time 'nan'"},
        {"1\n", "in.txt:1: missing verb"},
        {"1 key sideways A\n", "in.txt:1: key needs down or up"},
        {"1 key down Banana\n", "in.txt:1: unknown key 'Banana'"},
        {"1 key down\n", "in.txt:1: key needs a key name"},
        {"1 key down A B\n", "in.txt:1: unexpected 'B'"},
        {"\n\n1 touch x began 1 2\n", "in.txt:3: touch needs a finger id"},
        {"1 touch 0 pressed 1 2\n", "in.txt:1: touch needs began, moved, stationary or ended"},
        {"1 touch 0 began 1\n", "in.txt:1: touch needs a position"},
        {"1 touch 0 began 1 inf\n", "in.txt:1: touch needs a position"},
        {"1 touch 0 began 1e39 2\n", "in.txt:1: touch needs a position"},  // beyond a float
        {"1 tilt left\n", "in.txt:1: tilt needs a number"},
        {"1 tilt -1e300\n", "in.txt:1: tilt needs a number"},
        {"1 platform windows\n", "in.txt:1: platform needs android, iphone or other"},
        {"1 press\n", "in.txt:1: press needs a control name"},
        {"1 slider 0.5\n", "in.txt:1: slider needs a name and a value"},
        {"1 slider Volume loud\n", "in.txt:1: slider needs a value, not 'loud'"},
        {"1 slider Volume 0.81e308\n", "in.txt:1: slider needs a value, not '0.81e308'"},
        {"1 release Fire\n", "in.txt:1: release of 'Fire' without a hold"},
        {"2 hold Fire\n1 release Fire\n", "in.txt:2: release of 'Fire' without a hold"},
        {"1 hold Fire\n2 hold Fire\n", "in.txt:2: 'Fire' is already held"},
        {"1 quit now\n", "in.txt:1: unexpected 'now'"},
        {"1 screen 1920\n", "in.txt:1: screen needs a width and a height"},
        {"1 screen 0 720\n", "in.txt:1: screen needs a width and a height"},
        {"1 screen 1280 99999\n", "in.txt:1: screen needs a width and a height"},
    };
    for (const auto& [text, message] : cases) {
        // The timeline starts with one default event, so a size still at 1 afterwards shows that a
        // failed parse neither appended to the caller's timeline nor emptied it.
        Timeline t(1);
        std::string error;
        EXPECT_FALSE(parseTimeline(text, "in.txt", t, error)) << text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: the message may go on after the expected text.
        EXPECT_EQ(error.rfind(message, 0), 0u) << "got: " << error;
        EXPECT_EQ(t.size(), 1u);
    }
}

TEST(InputTimeline, QuotedTextIsCutShortAndEscaped) {
    const std::string longKey = std::string(10'000'000, 'K');
    const std::pair<std::string, std::string> cases[] = {
        {"1 key down " + longKey + "\n", "in.txt:1: unknown key '" + std::string(60, 'K') + "...'"},
        {std::string("1 key down A\x1b]0;x\x07\0B\n", 21), "unknown key 'A\\u001b]0;x\\u0007\\u0000B'"},
        {"1 key down \xff\xfe\n", "unknown key '\xEF\xBF\xBD\xEF\xBF\xBD'"},  // invalid UTF-8 replaced
        {"1 press " + std::string(59, 'a') + "\xC3\xA9" + "z\n1 press x\n2 hold " + std::string(59, 'a') +
             "\xC3\xA9z\n3 hold " + std::string(59, 'a') + "\xC3\xA9z\n",
         "in.txt:4: '" + std::string(59, 'a') + "...' is already held"},  // not cut inside a character
    };
    for (const auto& [text, message] : cases) {
        Timeline t;
        std::string error;
        EXPECT_FALSE(parseTimeline(text, "in.txt", t, error));
        // The message is looked for anywhere in the error, since two of the cases leave out the
        // file and line in front.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // Even the key name of ten million bytes must leave the error short.
        EXPECT_LT(error.size(), 200u);
    }
}

TEST(InputTimeline, ALeadingByteOrderMarkIsSkipped) {
    Timeline t;
    std::string error;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the 0 of 0.5 would otherwise become part of it.
    ASSERT_TRUE(
        parseTimeline("\xEF\xBB\xBF"
                      "0.5 key down A\n",
                      "in.txt", t, error))
        << error;
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].key, engine::Key::A);
    EXPECT_FALSE(
        parseTimeline("0 key down A\n\xEF\xBB\xBF"
                      "1 key down A\n",
                      "in.txt", t, error))
        << "only at the start of the file";
}

TEST(InputTimeline, NamesOfControlsAreCheckedAgainstTheScene) {
    Timeline t;
    std::string error;
    // Parsing knows nothing of a scene, so any control name passes here; the key event names no
    // control and gives the later check nothing to look up.
    ASSERT_TRUE(
        parseTimeline("1 press Start\n2 hold Flame\n3 release Flame\n4 slider Sensitivity 1\n5 key down A\n",
                      "in.txt", t, error));
    // The first list holds every control and the second those that are sliders, so a slider
    // appears in both.
    const ControlNames names{{"Start", "Flame", "Sensitivity"}, {"Sensitivity"}};
    EXPECT_TRUE(checkControlNames(t, names, "in.txt", error)) << error;
    // Sensitivity is still a control here, so the failure can come only from the list of sliders.
    const ControlNames noSlider{{"Start", "Flame", "Sensitivity"}, {}};
    EXPECT_FALSE(checkControlNames(t, noSlider, "in.txt", error));
    EXPECT_EQ(error, "in.txt:4: the scene has no slider named 'Sensitivity' (see --list-controls)");
}

TEST(InputTimeline, OnlyARegularFileOfBoundedSizeIsRead) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs FIFOs and devices, which the browser's file system lacks";
#endif
    // The process id in the name keeps test programs that run at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("deadlane-in-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the file is resized.
        std::ofstream(dir / "large.txt") << "0 key down A\n";
        // One byte over the limit is the smallest size that must be refused.
        std::filesystem::resize_file(dir / "large.txt", kMaxTimelineBytes + 1);  // sparse: costs no disk
    }
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent/deadlane/in.txt", "cannot read input file '/nonexistent/deadlane/in.txt'"},
        {(dir / "fifo").string(), "it is a FIFO, not a regular file"},  // at once, never waiting for a writer
        {"/dev/zero", "it is a character device, not a regular file"},
        {dir.string(), "it is a directory, not a regular file"},
        {(dir / "large.txt").string(), "it is larger than 64 MB"},
    };
    for (const auto& [path, message] : cases) {
        Timeline t;
        std::string error;
        EXPECT_FALSE(loadTimeline(path, t, error)) << path;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
