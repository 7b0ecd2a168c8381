// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' one way to change environment variables: each one changed goes
// back to what it was when the guard ends, unset included.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvadrat::test {

class EnvironmentGuard {
public:
    // Each name with its value; nullptr unsets it.
    using Values = std::initializer_list<std::pair<const char*, const char*>>;

    explicit EnvironmentGuard(Values values = {}) { Set(values); }
    ~EnvironmentGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            Put(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    // Sets a value, or unsets it for nullptr; the value from before the
    // guard's first change of that name is the one that comes back.
    void Set(const char* name, const char* value) {
        bool seen = false;
        for (const auto& [saved_name, saved_value] : saved_) seen = seen || saved_name == name;
        if (!seen) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        Put(name, value);
    }
    void Set(const char* name, const std::string& value) { Set(name, value.c_str()); }
    void Set(Values values) {
        for (const auto& [name, value] : values) Set(name, value);
    }

private:
    static void Put(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kvadrat::test
