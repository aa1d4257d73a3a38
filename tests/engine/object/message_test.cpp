/*
 * Sends named messages to objects and checks which components receive them, with what argument,
 * and what is logged when none does. Each Listener accepts only the names it was given and writes
 * each accepted message to a shared list as text, so a test can compare order, count and argument
 * type at once. An object's sendMessage returns true when at least one of its components handled
 * the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/world.h"
#include "tests/engine/core/log_capture.h"

namespace engine {
namespace {

/// Handles the messages it is told to, and notes each with its argument.
class Listener : public ComponentOf<Listener> {
public:
    Listener(std::vector<std::string> handles, std::vector<std::string>* heard)
        : handles_(std::move(handles)), heard_(heard) {}
    bool onMessage(std::string_view name, const MessageArg& arg) override {
        // Returning false marks the message as not handled here, which is what makes a missing
        // receiver detectable.
        if (std::find(handles_.begin(), handles_.end(), name) == handles_.end()) return false;
        heard_->push_back(std::string(name) + ":" + describe(arg));
        return true;
    }
    static std::string describe(const MessageArg& arg) {
        // One overload per kind of argument, chosen by std::visit from the type held. The text
        // names that type, so 25 and 2.5 can't be confused and a bool doesn't pass as an int.
        struct {
            std::string operator()(std::monostate) const { return "none"; }
            std::string operator()(bool b) const { return b ? "true" : "false"; }
            std::string operator()(int i) const { return "int " + std::to_string(i); }
            std::string operator()(float f) const { return "float " + std::to_string(f); }
            std::string operator()(const ObjectRef& r) const {
                // The reference is tested before its name is read, since a null reference is a
                // valid argument.
                return r ? "object " + r->name() : "null object";
            }
        } visit;
        return std::visit(visit, arg);
    }

private:
    std::vector<std::string> handles_;
    std::vector<std::string>* heard_;
};

class MessageTest : public ::testing::Test {
protected:
    World world;
    std::vector<std::string> heard;
};

TEST_F(MessageTest, EveryComponentWithTheHandlerRunsItWithTheArgument) {
    Object& zombie = world.createObject("Zombie");
    Object& car = world.createObject("Car");
    // The vector type is spelled out because a bare braced list can't be deduced through the
    // forwarded arguments of addComponent.
    zombie.addComponent<Listener>(std::vector<std::string>{"ApplyDamage", "Die"}, &heard);
    zombie.addComponent<Listener>(std::vector<std::string>{"Other"}, &heard);
    zombie.addComponent<Listener>(std::vector<std::string>{"ApplyDamage"}, &heard);
    // a message goes to the object itself, not down its hierarchy
    world.createObject("Arm", &zombie)
        .addComponent<Listener>(std::vector<std::string>{"ApplyDamage"}, &heard);
    test::LogLines log;

    struct Case {
        const char* name;
        MessageArg arg;
        std::vector<std::string> expected;
    };
    // ApplyDamage is expected twice, from the first and third listeners: the one between them
    // declines without stopping delivery, and the Arm's would make a third. Empty braces give an
    // argument that holds nothing, unlike a null ObjectRef, and std::to_string writes floats with
    // six decimals.
    const Case cases[] = {
        {"ApplyDamage", 25, {"ApplyDamage:int 25", "ApplyDamage:int 25"}},
        {"ApplyDamage", 2.5f, {"ApplyDamage:float 2.500000", "ApplyDamage:float 2.500000"}},
        {"Die", {}, {"Die:none"}},
        {"Die", true, {"Die:true"}},
        {"Other", ObjectRef(car), {"Other:object Car"}},
        {"Other", ObjectRef(), {"Other:null object"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        EXPECT_TRUE(zombie.sendMessage(c.name, c.arg));
        EXPECT_EQ(heard, c.expected) << c.name;
    }
    // The components that declined cause no log line as long as another one handled the message.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MessageTest, MissingReceiverIsLoggedWhenRequiredAndSilentWhenNot) {
    Object& wall = world.createObject("Wall");
    wall.addComponent<Listener>(std::vector<std::string>{"Hit"}, &heard);
    Object& bare = world.createObject("Bare");
    test::LogLines log;

    // No mode is given, and the result matches RequireReceiver in the next line. Wall has a
    // component that declines and Bare has none at all; both count as having no receiver.
    EXPECT_FALSE(wall.sendMessage("ApplyDamage", 10));
    EXPECT_FALSE(bare.sendMessage("ApplyDamage", 10, SendMode::RequireReceiver));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"SendMessage ApplyDamage has no receiver!",
                                                   "SendMessage ApplyDamage has no receiver!"}));
    log.lines.clear();
    // The return value still reports that nobody handled it; only the log line is left out.
    EXPECT_FALSE(wall.sendMessage("ApplyDamage", 10, SendMode::DontRequireReceiver));
    EXPECT_FALSE(bare.sendMessage("ApplyDamage", {}, SendMode::DontRequireReceiver));
    EXPECT_TRUE(log.lines.empty());
    // and the game goes on: the next message is delivered
    EXPECT_TRUE(wall.sendMessage("Hit", 1, SendMode::DontRequireReceiver));
    EXPECT_EQ(heard, std::vector<std::string>{"Hit:int 1"});
}

}  // namespace
}  // namespace engine
