/* The smallest launcher there is, to set matrix-bench's wall times beside:
 * fork, exec, wait, with the clock read right before the fork and right
 * after the wait. Standard output goes to a file, as matrix-bench captures
 * it; the program runs in the working directory.
 *
 *   fork-exec-wait RUNS PROGRAM     prints each run's wall time in ms
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fork-exec-wait RUNS PROGRAM\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    const int output = open("fork-exec-wait.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int run = 0; run < runs; ++run) {
        const double start = now_ms();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(output, STDOUT_FILENO);
            execl(argv[2], argv[2], (char*)NULL);
            _exit(127);
        }
        siginfo_t info;
        waitid(P_PID, (id_t)pid, &info, WEXITED);
        const double end = now_ms();
        if (info.si_code != CLD_EXITED || info.si_status != 0) {
            fprintf(stderr, "%s failed\n", argv[2]);
            return 1;
        }
        printf("%.3f\n", end - start);
    }
    return 0;
}
