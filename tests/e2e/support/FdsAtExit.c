/* Preloaded into the player by the close story: at the very end of the
 * process, after main has returned and the static destructors have run, it
 * writes the targets of the descriptors still open to the file named by
 * $OSTREL_E2E_FDS_AT_EXIT, one per line. That is the moment to ask whether
 * the player closed everything it opened on the card by itself. */

#define _GNU_SOURCE
#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void WriteOpenFiles(void) {
    const char* out_path = getenv("OSTREL_E2E_FDS_AT_EXIT");
    if (out_path == NULL || *out_path == '\0') return;
    FILE* out = fopen(out_path, "w");
    if (out == NULL) return;
    DIR* fds = opendir("/proc/self/fd");
    if (fds != NULL) {
        struct dirent* entry;
        while ((entry = readdir(fds)) != NULL) {
            if (entry->d_name[0] == '.') continue;
            char link[64];
            char target[PATH_MAX];
            snprintf(link, sizeof link, "/proc/self/fd/%s", entry->d_name);
            const ssize_t n = readlink(link, target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = '\0';
            fprintf(out, "%s\n", target);
        }
        closedir(fds);
    }
    fclose(out);
}

/* Registered before main, so it runs after every exit handler registered later. */
__attribute__((constructor)) static void RegisterAtExit(void) { atexit(WriteOpenFiles); }
