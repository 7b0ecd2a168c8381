// SPDX-License-Identifier: GPL-3.0-or-later
// FindDataFolder in a fresh current directory, with private XDG data folders
// named in this process's environment only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ui/data_folder.h"

#include "environment_guard.h"

namespace kvadrat {
namespace {

namespace fs = std::filesystem;

// A fresh folder as the current directory; the XDG variables and HOME are
// restored afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kvadrat_data_folder_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "cwd");
        previous_ = fs::current_path();
        fs::current_path(root_ / "cwd");
        environment_.emplace();
    }
    void TearDown() override {
        environment_.reset();
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    // Puts an assignment into root/<relative>, creating the folders.
    void Assignment(const std::string& relative) {
        fs::create_directories(root_ / relative);
        std::ofstream(root_ / relative / "t14_zadani.txt") << "x";
    }
    std::string Root() const { return root_.string(); }

    // The XDG variables and HOME as each case sets them.
    std::optional<test::EnvironmentGuard> environment_;

private:
    fs::path root_, previous_;
};

TEST_F(DataFolderTest, CurrentDirectoryThenXdgHomeThenXdgDirs) {
    const struct {
        const char* what;
        std::vector<const char*> assignments;  // under the root
        const char* data_home;                 // nullptr: unset; "@" stands for the root
        const char* data_dirs;
        const char* expected;  // "" for the current directory
    } cases[] = {
        {"the current directory wins", {"cwd", "home/kvadrat", "a/kvadrat"}, "@/home", "@/a", ""},
        {"XDG_DATA_HOME before XDG_DATA_DIRS", {"home/kvadrat", "a/kvadrat"}, "@/home", "@/a", "@/home/kvadrat/"},
        {"the first of XDG_DATA_DIRS that has it", {"b/kvadrat"}, "@/home", "@/a:@/b:@/c", "@/b/kvadrat/"},
        {"a trailing slash and empty entries", {"b/kvadrat"}, "", ":@/a/:@/b/:", "@/b/kvadrat/"},
        {"XDG_DATA_HOME unset: ~/.local/share",
         {"h/.local/share/kvadrat", "a/kvadrat"},
         nullptr,
         "@/a",
         "@/h/.local/share/kvadrat/"},
        {"a kvadrat folder without the assignment is passed over",
         {"home/kvadrat/x", "a/kvadrat"},
         "@/home",
         "@/a",
         "@/a/kvadrat/"},
        {"so is one in XDG_DATA_DIRS", {"a/kvadrat/x", "b/kvadrat"}, "@/home", "@/a:@/b", "@/b/kvadrat/"},
        {"relative entries are ignored", {"cwd/rel/kvadrat"}, "rel", "rel", ""},
        {"none has it: the current directory", {}, "@/home", "@/a:@/b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const auto expand = [&](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, Root());
            return text;
        };
        for (const char* folder : c.assignments) Assignment(folder);
        environment_->Set("HOME", Root() + "/h");
        environment_->Set("XDG_DATA_HOME", c.data_home ? expand(c.data_home).c_str() : nullptr);
        environment_->Set("XDG_DATA_DIRS", expand(c.data_dirs));
        EXPECT_EQ(FindDataFolder(), expand(c.expected));
    }
}

// A broken link or a folder under the name still marks the current directory:
// the reading then reports what is wrong there instead of another assignment
// being shown.
TEST_F(DataFolderTest, AnythingUnderTheNameKeepsTheCurrentDirectory) {
    Assignment("a/kvadrat");
    environment_->Set("XDG_DATA_HOME", Root() + "/a");
    fs::create_symlink("missing.txt", "t14_zadani.txt");
    EXPECT_EQ(FindDataFolder(), "");
    fs::remove("t14_zadani.txt");
    fs::create_directory("t14_zadani.txt");
    EXPECT_EQ(FindDataFolder(), "");
    fs::remove("t14_zadani.txt");
    EXPECT_EQ(FindDataFolder(), Root() + "/a/kvadrat/");
}

}  // namespace
}  // namespace kvadrat
