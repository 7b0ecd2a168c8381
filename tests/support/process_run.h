// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program as a child process with its own environment changes, its
// standard input from a text (else /dev/null), its standard output and error
// read apart. Standard output may instead be /dev/full or a pipe whose reader
// is already gone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvadrat::testing {

enum class Stdout { Read, DevFull, ClosedPipe };

struct ProcessResult {
    std::string out, err;
    int status = -1;  // the exit code, or -1 when ended by a signal
    int signal = 0;
};

struct ProcessOptions {
    // nullopt removes the variable.
    std::map<std::string, std::optional<std::string>> environment;
    Stdout stdout_to = Stdout::Read;
    std::string working_directory;
    // After this many ms the child gets SIGTERM (0: never).
    int sigterm_after_ms = 0;
    // Standard input; nullopt is /dev/null.
    std::optional<std::string> input;
};

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                const ProcessOptions& options = {}) {
    // The input from a file, not a pipe: a child that answers before it has
    // read everything cannot then block on a parent still writing.
    int in = -1;
    if (options.input) {
        FILE* file = std::tmpfile();
        if (!file) return {};
        std::fwrite(options.input->data(), 1, options.input->size(), file);
        std::fflush(file);
        in = dup(fileno(file));
        std::fclose(file);
        lseek(in, 0, SEEK_SET);
    }
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    if (options.stdout_to == Stdout::ClosedPipe) close(out[0]);
    const pid_t child = fork();
    if (child == 0) {
        // The child inherits the test's SIGPIPE disposition otherwise.
        signal(SIGPIPE, SIG_DFL);
        for (const auto& [name, value] : options.environment) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) _exit(126);
        dup2(in >= 0 ? in : open("/dev/null", O_RDONLY), 0);
        if (options.stdout_to == Stdout::DevFull) dup2(open("/dev/full", O_WRONLY), 1);
        else dup2(out[1], 1);
        dup2(err[1], 2);
        if (options.stdout_to != Stdout::ClosedPipe) close(out[0]);
        for (const int end : {out[1], err[0], err[1]}) close(end);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (in >= 0) close(in);
    ProcessResult result;
    std::vector<pollfd> open_ends;
    if (options.stdout_to != Stdout::ClosedPipe) open_ends.push_back({out[0], POLLIN, 0});
    open_ends.push_back({err[0], POLLIN, 0});
    int waited_ms = 0;
    bool terminated = false;
    while (!open_ends.empty()) {
        const int ready = poll(open_ends.data(), open_ends.size(), 50);
        if (ready == 0) {
            waited_ms += 50;
            if (options.sigterm_after_ms > 0 && !terminated && waited_ms >= options.sigterm_after_ms) {
                kill(child, SIGTERM);
                terminated = true;
            }
            continue;
        }
        for (std::size_t i = 0; i < open_ends.size(); ++i) {
            if (open_ends[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(open_ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (open_ends[i].fd == err[0] ? result.err : result.out).append(buffer, std::size_t(got));
            } else {
                close(open_ends[i].fd);
                open_ends.erase(open_ends.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace kvadrat::testing
