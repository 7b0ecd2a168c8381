#include <cstdio>
#include <exception>

#include "app/application.h"

int main(int argc, char** argv) {
    try {
        return kvadrat::Run(argc, argv);
    } catch (const std::exception& e) {
        // Before the application exists there is no box to show.
        std::fprintf(stderr, "kvadrat: %s\n", e.what());
        return 1;
    }
}
