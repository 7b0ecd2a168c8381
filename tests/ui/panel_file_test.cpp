// SPDX-License-Identifier: GPL-3.0-or-later
// ReadPanelFile against files each test writes into a fresh folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "solver/utf.h"
#include "ui/panel_file.h"

#include "environment_guard.h"

namespace kvadrat {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::EnvironmentGuard;

std::u16string U16(const std::string& utf8) { return Utf8ToUtf16(utf8).value(); }

std::string Cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::u16string OpenMessage(const std::string& full_path, const std::u16string& reason) {
    return u"Cannot open file \"" + U16(full_path) + u"\". " + reason;
}

template <class Failure>
std::u16string MessageOf(const std::string& name) {
    try {
        ReadPanelFile(name);
    } catch (const Failure& failure) {
        return failure.Message();
    }
    ADD_FAILURE() << "no failure reading " << name;
    return u"";
}

std::string Utf16Bytes(std::u16string_view text, bool little_endian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

class PanelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "panel_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        // getcwd names the folder without symbolic links, so the test does too.
        folder_ = fs::canonical(pattern);
        saved_cwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(saved_cwd_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) ADD_FAILURE() << "cannot write " << path;
        return path;
    }

    fs::path folder_;
    fs::path saved_cwd_;
};

// Failure messages in English, whatever the machine's locale.
class PanelFileFailureTest : public PanelFileTest {
    const EnvironmentGuard c_messages_{{"LC_ALL", "C"}, {"LANGUAGE", nullptr}};
};

const std::u16string kCzech = u"Příliš žluťoučký kůň úpěl ďábelské ódy";
const std::string kCzechWindows1250 =
    "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
    "belsk\xE9 \xF3"
    "dy";

TEST_F(PanelFileTest, EncodingFollowsTheMark) {
    const std::u16string with_pair = kCzech + u" \U0001D11E";
    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf16ToUtf8(kCzech), kCzech},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", u""},
        {"windows-1250", kCzechWindows1250 + "\n", kCzech + u"\r\n"},
        {"UTF-8 without a mark is windows-1250", Utf16ToUtf8(u"ř kůň"), u"\u0139\u2122 k\u0139\u017B\u0139\u0088"},
        {"undefined windows-1250 bytes",
         "\x81\x83\x88\x90\x98"
         "a\x80",
         u"\u0081\u0083\u0088\u0090\u0098a\u20AC"},
        {"EF alone", "\xEF", u"\u010F"},
        {"EF BB alone", "\xEF\xBB", u"\u010F\u00BB"},
        {"FF alone", "\xFF", u"\u02D9"},
        {"empty", "", u""},
        {"NUL kept", "a\0b"s, u"a\0b"s},
        // Without a mark UTF-16 is windows-1250 too: every second byte a NUL.
        {"UTF-16 LE without a mark", "P\0\x59\x01\n\0"s, u"P\0Y\u0001\r\n\0"s},
        {"UTF-16 BE without a mark", "\0P\x01\x59\0\n"s, u"\0P\u0001Y\0\r\n"s},
        {"UTF-16 LE", "\xFF\xFE" + Utf16Bytes(with_pair, true), with_pair},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Bytes(with_pair + u"\n", false), with_pair + u"\r\n"},
        {"UTF-16 LE odd last byte",
         "\xFF\xFE"
         "A\0B"s,
         u"A"},
        {"UTF-16 BE odd last byte",
         "\xFE\xFF"
         "\0A\0"s,
         u"A"},
        {"UTF-16 LE lone high surrogate",
         "\xFF\xFE"
         "\x00\xD8"
         "A\0"s,
         u"\xD800"
         u"A"},
        {"UTF-16 BE lone low surrogate",
         "\xFE\xFF"
         "\xDC\x00"s,
         u"\xDC00"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("case" + std::to_string(index++) + ".txt", c.bytes);
        EXPECT_EQ(ReadPanelFile(path), c.text);
    }
}

TEST_F(PanelFileTest, InvalidUtf8AfterTheMarkIsRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"stray continuation", "ok\x80"}, {"lead without continuation", "\xC3(x"}, {"overlong slash", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},    {"beyond U+10FFFF", "\xF4\x90\x80\x80"}, {"cut short", "k\xC5"},
    };
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.txt", "\xEF\xBB\xBF" + c.bytes);
        try {
            ReadPanelFile("bad.txt");
            ADD_FAILURE() << "read without a failure";
        } catch (const EEncodingError& failure) {
            EXPECT_EQ(failure.Message(), u"File \"" + U16(folder_ / "bad.txt") + u"\" is not valid UTF-8 text");
            EXPECT_STREQ(failure.ClassName(), "EEncodingError");
        }
    }
}

TEST(MakeLineBreaksCrLfTest, EveryBreakBecomesCrLf) {
    const struct {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"a\r\nb\rc\nd", u"a\r\nb\r\nc\r\nd"},
        {u"\n\r", u"\r\n\r\n"},
        {u"\r\r\n\n", u"\r\n\r\n\r\n"},
        {u"end\n", u"end\r\n"},
        {u"end\r\n", u"end\r\n"},
        {u" \0\n "s, u" \0\r\n "s},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeLineBreaksCrLf(c.text), c.expected);
}

TEST_F(PanelFileFailureTest, MissingFileNamesTheFullPath) {
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    EXPECT_EQ(MessageOf<EFOpenError>("t14_missing.txt"),
              u"Cannot open file \"" + U16(Cwd()) + u"/t14_missing.txt\". No such file or directory");
}

TEST_F(PanelFileFailureTest, FolderIsRefused) {
    const std::string path = folder_ / "sub";
    ASSERT_TRUE(fs::create_directory(path));
    EXPECT_EQ(MessageOf<EFOpenError>(path), OpenMessage(path, u"Is a directory"));
}

TEST_F(PanelFileFailureTest, DanglingLinkIsNamedAsGiven) {
    const std::string path = folder_ / "link.txt";
    fs::create_symlink(folder_ / "gone.txt", path);
    EXPECT_EQ(MessageOf<EFOpenError>(path), OpenMessage(path, u"No such file or directory"));
}

TEST_F(PanelFileFailureTest, UnreadableFileIsRefused) {
    const std::string path = Write("secret.txt", "x");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::u16string expected = OpenMessage(path, u"Permission denied");
    if (geteuid() != 0) {
        EXPECT_EQ(MessageOf<EFOpenError>(path), expected);
        return;
    }
    // Root reads any file, so the read runs in a child that gives root up;
    // the folder stays open to it, so only the file's own mode refuses.
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(2);
            try {
                ReadPanelFile(path);
            } catch (const EFOpenError& failure) {
                std::_Exit(failure.Message() == expected ? 0 : 1);
            }
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PanelFileTest, RelativeNameFollowsTheCurrentDirectory) {
    fs::create_directory(folder_ / "a");
    fs::create_directory(folder_ / "b");
    Write("a/same.txt", "from a");
    Write("b/same.txt", "from b");
    ASSERT_EQ(chdir((folder_ / "a").c_str()), 0);
    EXPECT_EQ(ReadPanelFile("same.txt"), u"from a");
    ASSERT_EQ(chdir((folder_ / "b").c_str()), 0);
    EXPECT_EQ(ReadPanelFile("same.txt"), u"from b");
    EXPECT_EQ(ReadPanelFile("../a/same.txt"), u"from a");
}

// Runs in a child: exits 0 when the read fails as expected.
[[noreturn]] void ReadWithinOneGibibyte(const std::string& path, const std::u16string& expected) {
    const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
    try {
        ReadPanelFile(path);
    } catch (const EFOpenError& failure) {
        std::fputs(failure.what(), stderr);
        std::_Exit(failure.Message() == expected ? 0 : 1);
    } catch (const std::exception& failure) {
        std::fputs(failure.what(), stderr);
    }
    std::_Exit(2);
}

TEST_F(PanelFileFailureTest, TwoGibibytesAreRefusedBeforeReading) {
    // Sparse: no disk is used.
    const std::string path = folder_ / "huge.txt";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const int sized = ftruncate(fd, std::int64_t{1} << 31);
    const int error = errno;
    close(fd);
    ASSERT_EQ(sized, 0) << std::strerror(error);
    const std::u16string expected = OpenMessage(path, u"File too large");
    // With 1 GiB of address space a buffer for the file cannot even be made.
    EXPECT_EXIT(ReadWithinOneGibibyte(path, expected), ::testing::ExitedWithCode(0), "");
}

TEST_F(PanelFileTest, FileIsClosedOnEveryPath) {
    const auto open_descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const std::string good = Write("good.txt", "x");
    const std::string bad = Write("bad.txt", "\xEF\xBB\xBF\xFF");
    fs::create_directory(folder_ / "sub");
    const auto before = open_descriptors();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadPanelFile(good), u"x");
        EXPECT_THROW(ReadPanelFile(bad), EEncodingError);
        EXPECT_THROW(ReadPanelFile(folder_ / "sub"), EFOpenError);
    }
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(PanelFileTest, ReasonIsInTheUsersMessageLocale) {
    ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test locales are found through LOCPATH";
    const std::string missing = folder_ / "missing.txt";
    // ISO-8859-2 too: the reason comes in the locale's codeset.
    for (const char* name : {"cs_CZ.UTF-8", "cs_CZ.ISO-8859-2"}) {
        SCOPED_TRACE(name);
        const EnvironmentGuard environment{{"LC_ALL", name}, {"LANGUAGE", nullptr}};
        const locale_t probe = newlocale(LC_ALL_MASK, name, nullptr);
        ASSERT_NE(probe, nullptr);
        const bool translated = std::string(strerror_l(ENOENT, probe)) != "No such file or directory";
        freelocale(probe);
        if (!translated) GTEST_SKIP() << "this system has no Czech messages for glibc";
        EXPECT_EQ(MessageOf<EFOpenError>(missing), OpenMessage(missing, u"Adresář nebo soubor neexistuje"));
    }
}

// The guard the tests change their environment with puts back every
// variable it touched as it was: a value, or no variable at all.
TEST(EnvironmentGuardTest, PutsBackEachVariableAsItWas) {
    setenv("KVADRAT_GUARD_SET", "before", 1);
    unsetenv("KVADRAT_GUARD_UNSET");
    const struct {
        const char* name;
        const char* value;  // nullptr: unset by the guard
    } cases[] = {
        {"KVADRAT_GUARD_SET", "changed"},
        {"KVADRAT_GUARD_SET", nullptr},
        {"KVADRAT_GUARD_UNSET", "set"},
        {"KVADRAT_GUARD_UNSET", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + (c.value ? c.value : "(unset)"));
        {
            EnvironmentGuard guard{{c.name, c.value}};
            const char* now = std::getenv(c.name);
            EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt,
                      c.value ? std::optional<std::string>(c.value) : std::nullopt);
            // A second change of the same name inside the guard.
            guard.Set(c.name, "again");
        }
        const char* set = std::getenv("KVADRAT_GUARD_SET");
        EXPECT_STREQ(set ? set : "(unset)", "before");
        EXPECT_EQ(std::getenv("KVADRAT_GUARD_UNSET"), nullptr);
    }
    unsetenv("KVADRAT_GUARD_SET");
}

}  // namespace
}  // namespace kvadrat
