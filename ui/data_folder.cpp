// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/data_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace kvadrat {
namespace {

// Anything under the name counts, even a broken link or an unreadable file:
// the reading then says what is wrong with it.
bool HoldsAssignment(const std::string& folder) {
    struct stat status;
    return lstat((folder + std::string(kAssignmentFile)).c_str(), &status) == 0;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $XDG_DATA_HOME, then each entry of $XDG_DATA_DIRS, with their defaults.
std::vector<std::string> DataDirectories() {
    std::string home = Variable("XDG_DATA_HOME");
    if (home.empty() && !Variable("HOME").empty()) home = Variable("HOME") + "/.local/share";
    std::string dirs = Variable("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";

    std::vector<std::string> directories{home};
    for (std::size_t start = 0;;) {
        const std::size_t colon = dirs.find(':', start);
        directories.push_back(dirs.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return directories;
}

}  // namespace

std::string FindDataFolder() {
    if (HoldsAssignment("")) return "";
    for (std::string folder : DataDirectories()) {
        if (!folder.starts_with('/')) continue;  // relative and empty entries are ignored
        if (!folder.ends_with('/')) folder += '/';
        folder += "kvadrat/";
        if (HoldsAssignment(folder)) return folder;
    }
    return "";
}

}  // namespace kvadrat
