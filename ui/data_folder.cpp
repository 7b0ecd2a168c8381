// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/data_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace kvadrat {
namespace {

// Anything under the name counts, even a broken link or an unreadable file:
// the reading then says what is wrong with it.
bool HoldsAssignment(const std::string& folder) {
    struct stat status;
    return lstat((folder + kAssignmentFile).c_str(), &status) == 0;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string FindDataFolder() {
    if (HoldsAssignment("")) return "";

    std::string home = Variable("XDG_DATA_HOME");
    if (home.empty() && !Variable("HOME").empty()) home = Variable("HOME") + "/.local/share";
    std::string dirs = Variable("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";

    std::string_view rest = dirs;
    for (std::string_view base = home;; ) {
        if (base.starts_with('/')) {
            std::string folder(base);
            if (!folder.ends_with('/')) folder += '/';
            folder += "kvadrat/";
            if (HoldsAssignment(folder)) return folder;
        }
        if (rest.empty()) break;
        const std::size_t colon = rest.find(':');
        base = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return "";
}

}  // namespace kvadrat
