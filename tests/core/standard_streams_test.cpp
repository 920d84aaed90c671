#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/standard_streams.h"

// With 1 and 2 closed, the next file opened would take 1: after the call it cannot, and what
// goes to 1 and 2 is swallowed. Descriptors already open are left alone.
TEST(StandardStreams, ClosedOnesGetDevNull) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        const int input = fcntl(STDIN_FILENO, F_GETFD);
        OpenMissingStandardStreams();
        const int file = open("/dev/zero", O_RDONLY);
        const bool ok = file > STDERR_FILENO && write(STDOUT_FILENO, "x", 1) == 1 &&
                        write(STDERR_FILENO, "x", 1) == 1 &&
                        (input == -1 || fcntl(STDIN_FILENO, F_GETFD) == input);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
