/*
 * Checks the default data and state directories for an XDG variable that is absolute, unset, empty
 * or relative. HOME is fixed first so that the fallback paths are predictable.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets or clears an environment variable for the life of the object.
class EnvVar {
public:
    // The optional keeps unset apart from empty, so each is restored as it was. Only the pointer
    // to the name is kept, so the name must outlive the object, as the literals used here do.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        set(value);
    }
    ~EnvVar() { set(saved_ ? saved_->c_str() : nullptr); }

private:
    void set(const char* value) {
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> saved_;
};

TEST(Paths, FollowTheXdgVariablesElseHome) {
    struct Case {
        const char* xdg;
        const char* data;
        const char* state;
    };
    const Case cases[] = {
        {"/xdg", "/xdg/deadlane", "/xdg/deadlane"},
        {nullptr, "/home/p/.local/share/deadlane", "/home/p/.local/state/deadlane"},
        {"", "/home/p/.local/share/deadlane", "/home/p/.local/state/deadlane"},
        {"relative/dir", "/home/p/.local/share/deadlane", "/home/p/.local/state/deadlane"},  // invalid by XDG
    };
    EnvVar home("HOME", "/home/p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // A null value unsets the variable. Both objects end with each pass, so one case can't
        // leak into the next.
        EnvVar data("XDG_DATA_HOME", c.xdg);
        EnvVar state("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(defaultDataDir(), c.data);
        EXPECT_EQ(defaultStateDir(), c.state);
    }
}

}  // namespace
}  // namespace engine
