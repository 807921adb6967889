/* The floor for reading a class: the least a reader of the pupils' folders
 * has to do. Lists each folder once, opens each file relative to its folder
 * (openat) and reads it once, and writes one CSV line per pupil and box
 * (pupil, page, box, records, bytes of the last record). No decoding, no
 * judging, nothing kept beyond one pupil.
 *
 *   floor_reader FOLDER     (a data root holding d<number> folders)
 *
 * Built with the benchmarks, never installed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBoxes = 8, kMaxFile = 1024 * 1024 };

static char buffer[kMaxFile + 1];

static long readOnce(int dirFd, const char *name)
{
    const int fd = openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    long total = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        total = 0;
        ssize_t r;
        while (total <= kMaxFile &&
               (r = read(fd, buffer + total, (size_t)(kMaxFile + 1 - total))) > 0)
            total += r;
    }
    close(fd);
    return total;
}

/* "Yk361_1_<box>_<n>.dat" -> box and n; 0 for other names. */
static int recordName(const char *name, int *box, long *n)
{
    if (strncasecmp(name, "yk361_1_", 8) != 0)
        return 0;
    char *end = NULL;
    *box = (int)strtol(name + 8, &end, 10);
    if (*end != '_')
        return 0;
    *n = strtol(end + 1, &end, 10);
    return strcasecmp(end, ".dat") == 0 && *box >= 0 && *box < kBoxes;
}

static void readPupil(int rootFd, const char *name)
{
    long records[kBoxes] = {0}, lastN[kBoxes] = {0}, lastBytes[kBoxes] = {0};
    const int pupilFd = openat(rootFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pupilFd < 0)
        return;
    const int kaitouFd =
            openat(pupilFd, "kaitou", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (kaitouFd >= 0) {
        DIR *d = fdopendir(kaitouFd);
        struct dirent *e;
        while (d && (e = readdir(d)) != NULL) {
            int box = 0;
            long n = 0;
            if (recordName(e->d_name, &box, &n)) {
                const long bytes = readOnce(kaitouFd, e->d_name);
                ++records[box];
                if (n > lastN[box]) {
                    lastN[box] = n;
                    lastBytes[box] = bytes;
                }
            } else if (e->d_name[0] != '.') {
                readOnce(kaitouFd, e->d_name); /* the counter, practice records */
            }
        }
        if (d)
            closedir(d);
    }
    const int dataFd = openat(pupilFd, "data", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dataFd >= 0) {
        readOnce(dataFd, "DK361_1.dat");
        close(dataFd);
    }
    close(pupilFd);
    for (int b = 0; b < kBoxes; ++b)
        printf("%s,1,%d,%ld,%ld\n", name + 1, b, records[b], lastBytes[b]);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const int rootFd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        perror(argv[1]);
        return 2;
    }
    DIR *root = fdopendir(dup(rootFd));
    struct dirent *e;
    puts("pupil,page,box,records,last_bytes");
    while (root && (e = readdir(root)) != NULL)
        if ((e->d_name[0] == 'd' || e->d_name[0] == 'D') && e->d_name[1] != 0)
            readPupil(rootFd, e->d_name);
    if (root)
        closedir(root);
    close(rootFd);
    return 0;
}
