// Preloaded into the game by the purchase kill campaign: every rename onto the store's
// purchase record waits NM_SLOW_RENAME_MS milliseconds first, as a slow disk would, so that
// kills land between the record's write and the game's grant.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int rename(const char* from, const char* to) {
    static int (*real_rename)(const char*, const char*);
    if (real_rename == NULL) {
        // dlsym returns an object pointer; POSIX guarantees it converts to a function's.
        void* found = dlsym(RTLD_NEXT, "rename");
        memcpy(&real_rename, &found, sizeof found);
    }
    const char* ms = getenv("NM_SLOW_RENAME_MS");
    if (ms != NULL && strstr(to, ".purchases") != NULL) {
        const long wait = strtol(ms, NULL, 10);
        const struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
        nanosleep(&t, NULL);
    }
    return real_rename(from, to);
}
