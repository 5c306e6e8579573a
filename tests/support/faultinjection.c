// Loaded with LD_PRELOAD into the program under test: makes one step of its
// file writing fail, as a full disk or a failing device would.
//
//   LARKSPUR_FAULT_DIR    only files below this folder count (an absolute path)
//   LARKSPUR_FAULT_STEP   the step that fails, from 1; 0 or unset counts only
//   LARKSPUR_FAULT_LOG    a file that gets "steps N" at exit and "fault NAME"
//                         when a step was failed
//
// The steps are: creating a file, each write, each sync, each close of a file
// opened for writing, and each rename or link that names a file below the
// folder. Failed writes and syncs say "no space left", the others "I/O error".
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// Descriptors at or above this number are never tracked, so their writes, syncs and closes are
// never counted.
enum { kMostDescriptors = 65536 };

// One flag per descriptor, set while it is open for writing to a path below the folder and cleared
// again by close.
static unsigned char tracked[kMostDescriptors];
static const char* folder;
static size_t folderLength;
static long failingStep;
// Counts every qualifying step whether or not one fails; it is written to the log as "steps N" at
// exit.
static long steps;
static int initialised;

static void writeLog(const char* text)
{
    const char* log = getenv("LARKSPUR_FAULT_LOG");
    if (!log || !*log)
        return;
    // The next definitions after this library are looked up, so writing the log neither counts as
    // a step nor enters the open and write wrappers.
    static ssize_t (*realWrite)(int, const void*, size_t);
    static int (*realOpen)(const char*, int, ...);
    if (!realWrite) {
        realWrite = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
        realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    }
    // The log is opened in append mode for each line, so fault lines and the exit report add up in
    // one file.
    const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    realWrite(fd, text, strlen(text));
    close(fd);
}

static void reportSteps(void)
{
    char line[64];
    snprintf(line, sizeof line, "steps %ld\n", steps);
    writeLog(line);
}

// Runs lazily from the first path check, since a preloaded library has no main. A non-numeric step
// gives 0 from atol, which only counts.
static void initialise(void)
{
    if (initialised)
        return;
    initialised = 1;
    folder = getenv("LARKSPUR_FAULT_DIR");
    folderLength = folder ? strlen(folder) : 0;
    const char* step = getenv("LARKSPUR_FAULT_STEP");
    failingStep = step ? atol(step) : 0;
    atexit(reportSteps);
}

static int isBelowFolder(const char* path)
{
    initialise();
    // The prefix must end at a separator, so /tmp/a matches /tmp/a and /tmp/a/x but not /tmp/ab.
    // Relative paths never match an absolute folder.
    return folderLength > 0 && path && strncmp(path, folder, folderLength) == 0
        && (path[folderLength] == '/' || path[folderLength] == '\0');
}

static int isTracked(int fd)
{
    return fd >= 0 && fd < kMostDescriptors && tracked[fd];
}

// Counts a step; true when this one is to fail (errno is then set).
static int stepFails(const char* name, int error)
{
    ++steps;
    if (failingStep <= 0 || steps != failingStep)
        return 0;
    char line[128];
    snprintf(line, sizeof line, "fault %s\n", name);
    writeLog(line);
    errno = error;
    return 1;
}

// Declares a static pointer per wrapper, filled once through RTLD_NEXT with the next definition of
// the same name.
#define REAL(name, type) static type real_##name; if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

static int opensForWriting(int flags)
{
    // O_TMPFILE shares bits with O_DIRECTORY, so it is recognised only when all of its bits are
    // set.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

static int afterOpen(int fd, const char* path, int flags)
{
    // Every new descriptor in range is set or cleared, so a reused number never keeps the flag of
    // an earlier file.
    if (fd >= 0 && fd < kMostDescriptors)
        tracked[fd] = (unsigned char)(isBelowFolder(path) && opensForWriting(flags));
    return fd;
}

static int openCommon(int dirfd, const char* path, int flags, mode_t mode, int useAt)
{
    typedef int (*OpenAt)(int, const char*, int, ...);
    REAL(openat, OpenAt);
    // The step is checked before the real call, so a failed open creates no file. The path is
    // checked as given, not resolved against dirfd.
    if (isBelowFolder(path) && opensForWriting(flags) && stepFails("open", EIO))
        return -1;
    const int fd = useAt ? real_openat(dirfd, path, flags, mode) : real_openat(AT_FDCWD, path, flags, mode);
    return afterOpen(fd, path, flags);
}

static mode_t modeArgument(int flags, va_list arguments)
{
    // The mode is read only when O_CREAT or O_TMPFILE says the caller passed one.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openCommon(AT_FDCWD, path, flags, mode, 0);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openCommon(AT_FDCWD, path, flags, mode, 0);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openCommon(dirfd, path, flags, mode, 1);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openCommon(dirfd, path, flags, mode, 1);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    typedef ssize_t (*Write)(int, const void*, size_t);
    REAL(write, Write);
    // A failed write writes nothing and returns -1 with ENOSPC, as a full disk would.
    if (isTracked(fd) && stepFails("write", ENOSPC))
        return -1;
    return real_write(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    typedef ssize_t (*PWrite)(int, const void*, size_t, off_t);
    REAL(pwrite, PWrite);
    if (isTracked(fd) && stepFails("pwrite", ENOSPC))
        return -1;
    return real_pwrite(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    typedef ssize_t (*PWrite)(int, const void*, size_t, off_t);
    REAL(pwrite64, PWrite);
    if (isTracked(fd) && stepFails("pwrite64", ENOSPC))
        return -1;
    return real_pwrite64(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* vector, int count)
{
    typedef ssize_t (*WriteV)(int, const struct iovec*, int);
    REAL(writev, WriteV);
    if (isTracked(fd) && stepFails("writev", ENOSPC))
        return -1;
    return real_writev(fd, vector, count);
}

int fsync(int fd)
{
    typedef int (*Sync)(int);
    REAL(fsync, Sync);
    if (isTracked(fd) && stepFails("fsync", ENOSPC))
        return -1;
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    typedef int (*Sync)(int);
    REAL(fdatasync, Sync);
    if (isTracked(fd) && stepFails("fdatasync", ENOSPC))
        return -1;
    return real_fdatasync(fd);
}

int close(int fd)
{
    typedef int (*Close)(int);
    REAL(close, Close);
    // The flag is cleared and the real close runs before the step is counted, so a failed close
    // still frees the descriptor but reports EIO.
    const int wasTracked = isTracked(fd);
    if (wasTracked)
        tracked[fd] = 0;
    // Linux frees the descriptor even when close fails.
    const int result = real_close(fd);
    if (wasTracked && stepFails("close", EIO))
        return -1;
    return result;
}

int rename(const char* from, const char* to)
{
    typedef int (*Rename)(const char*, const char*);
    REAL(rename, Rename);
    // Only the destination is checked, so moving a file out of the folder is not a step.
    if (isBelowFolder(to) && stepFails("rename", EIO))
        return -1;
    return real_rename(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    typedef int (*RenameAt)(int, const char*, int, const char*);
    REAL(renameat, RenameAt);
    if (isBelowFolder(to) && stepFails("renameat", EIO))
        return -1;
    return real_renameat(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    typedef int (*RenameAt2)(int, const char*, int, const char*, unsigned int);
    REAL(renameat2, RenameAt2);
    if (isBelowFolder(to) && stepFails("renameat2", EIO))
        return -1;
    return real_renameat2(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to)
{
    typedef int (*Link)(const char*, const char*);
    REAL(link, Link);
    if (isBelowFolder(to) && stepFails("link", EIO))
        return -1;
    return real_link(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    typedef int (*LinkAt)(int, const char*, int, const char*, int);
    REAL(linkat, LinkAt);
    if (isBelowFolder(to) && stepFails("linkat", EIO))
        return -1;
    return real_linkat(fromFolder, from, toFolder, to, flags);
}
