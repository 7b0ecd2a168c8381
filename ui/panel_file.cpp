// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panel_file.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "solver/utf.h"

namespace kvadrat {
namespace {

// Bytes in a charset to text, for messages: a byte that does not decode
// becomes U+FFFD instead of losing the whole text (file names are bytes).
std::u16string DecodeOrReplace(std::string_view bytes, const char* charset) {
    if (auto whole = DecodeToUtf16(bytes, charset)) return *std::move(whole);
    std::u16string text;
    while (!bytes.empty()) {
        // The shortest prefix that decodes is one character.
        std::u16string piece = u"\uFFFD";
        std::size_t used = 1;
        for (std::size_t length = 1; length <= std::min<std::size_t>(MB_LEN_MAX, bytes.size()); ++length) {
            if (auto decoded = DecodeToUtf16(bytes.substr(0, length), charset)) {
                piece = *std::move(decoded);
                used = length;
                break;
            }
        }
        text += piece;
        bytes.remove_prefix(used);
    }
    return text;
}

// The name as the system resolves it: lexically, symbolic links kept.
std::string FullPath(const std::string& name) {
    if (name.starts_with('/')) return name;
    const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) return name;
    return std::string(cwd.get()) + "/" + name;
}

struct LocaleDeleter {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using LocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// The system's description of an error in the user's message locale.
std::u16string ReasonText(int error) {
    // LC_CTYPE comes along because gettext converts the translation to the
    // locale's codeset: with the C codeset Czech letters would come out as '?'.
    LocalePtr locale(newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr));
    if (!locale) locale.reset(newlocale(LC_MESSAGES_MASK, "", nullptr));
    if (!locale) locale.reset(newlocale(LC_ALL_MASK, "C", nullptr));
    std::u16string text = locale
                              ? DecodeOrReplace(strerror_l(error, locale.get()), nl_langinfo_l(CODESET, locale.get()))
                              : DecodeOrReplace(std::strerror(error), nl_langinfo(CODESET));
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
    return text;
}

[[noreturn]] void RaiseOpenError(std::u16string_view full_path, int error) {
    throw EFOpenError(u"Cannot open file \"" + std::u16string(full_path) + u"\". " + ReasonText(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

std::string ReadAllBytes(const std::string& name, std::u16string_view full_path) {
    int fd;
    do fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) RaiseOpenError(full_path, errno);
    const FileDescriptor file(fd);

    struct stat status;
    if (fstat(file.get(), &status) != 0) RaiseOpenError(full_path, errno);
    // Linux opens a directory for reading; only read() would fail.
    if (S_ISDIR(status.st_mode)) RaiseOpenError(full_path, EISDIR);
    if (status.st_size > kMaxPanelFileBytes) RaiseOpenError(full_path, EFBIG);

    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    for (;;) {
        // Past the size fstat told (a growing file, /proc) read on in chunks.
        char spare[4096];
        const bool full = filled == bytes.size();
        char* const target = full ? spare : bytes.data() + filled;
        const std::size_t room = full ? sizeof spare : bytes.size() - filled;
        const ssize_t got = read(file.get(), target, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            RaiseOpenError(full_path, errno);
        }
        if (got == 0) break;
        if (full) {
            if (static_cast<std::int64_t>(bytes.size()) + got > kMaxPanelFileBytes) RaiseOpenError(full_path, EFBIG);
            bytes.append(spare, static_cast<std::size_t>(got));
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

// Two bytes a unit; a last odd byte is dropped and surrogates pass unpaired.
std::u16string DecodeUtf16(std::string_view bytes, bool little_endian) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned first = static_cast<unsigned char>(bytes[2 * i]);
        const unsigned second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(little_endian ? first | second << 8 : first << 8 | second);
    }
    return text;
}

// iconv refuses the bytes windows-1250 leaves undefined; the system's own
// conversion makes them the C1 controls of the same value, and so do we.
std::u16string DecodeWindows1250(std::string_view bytes, std::u16string_view path_for_messages) {
    constexpr std::string_view kUndefined = "\x81\x83\x88\x90\x98";
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t run = std::min(bytes.find_first_of(kUndefined), bytes.size());
        if (run > 0) {
            const auto decoded = DecodeToUtf16(bytes.substr(0, run), "CP1250");
            if (!decoded)
                throw EEncodingError(u"File \"" + std::u16string(path_for_messages) +
                                     u"\" cannot be decoded from windows-1250");
            text += *decoded;
        }
        if (run == bytes.size()) break;
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[run]));
        bytes.remove_prefix(run + 1);
    }
    return text;
}

}  // namespace

std::u16string ReadPanelFile(const std::string& name) {
    const std::u16string full_path = DecodeOrReplace(FullPath(name), "UTF-8");
    return MakeLineBreaksCrLf(DecodePanelBytes(ReadAllBytes(name, full_path), full_path));
}

std::u16string DecodePanelBytes(std::string_view bytes, std::u16string_view path_for_messages) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        auto text = DecodeToUtf16(bytes.substr(3), "UTF-8");
        if (!text) throw EEncodingError(u"File \"" + std::u16string(path_for_messages) + u"\" is not valid UTF-8 text");
        return *std::move(text);
    }
    if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), false);
    return DecodeWindows1250(bytes, path_for_messages);
}

std::u16string MakeLineBreaksCrLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (text[i] == u'\n') {
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace kvadrat
