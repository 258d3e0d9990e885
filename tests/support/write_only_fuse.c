// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A FUSE pass-through over a folder that opens every file it creates
// write-only underneath, whatever the caller asked for, as some network and
// FUSE file systems do: what a program writes into a new file reaches the
// disk, but reading it back through the same open file fails, and a page of
// it mapped into memory cannot be filled (SIGBUS). A file opened again later
// is opened as asked. Everything else passes through; locks are left to the
// kernel, as a file system without lock support leaves them.
//
// write_only_fuse BACKING MOUNTPOINT: mounts MOUNTPOINT and stays in the
// foreground, serving one request at a time, until it is unmounted
// (fusermount3 -u MOUNTPOINT).

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

static char backing[PATH_MAX];

// The backing folder's path of `path`, which FUSE gives from the mount's root.
static const char *real(const char *path, char *buffer)
{
    snprintf(buffer, PATH_MAX, "%s%s", backing, path);
    return buffer;
}

static int fail(void)
{
    return -errno;
}

static void *start(struct fuse_conn_info *connection, struct fuse_config *config)
{
    (void)connection;
    // The backing file's own inode numbers, so that a program can tell one
    // file from another by them; nothing cached, so that every read reaches
    // the backing file.
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 0;
    config->kernel_cache = 0;
    config->auto_cache = 0;
    return NULL;
}

static int get_attributes(const char *path, struct stat *info, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    if (file)
        return fstat((int)file->fh, info) == 0 ? 0 : fail();
    return lstat(real(path, buffer), info) == 0 ? 0 : fail();
}

static int read_directory(const char *path, void *out, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *file,
                          enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)file;
    (void)flags;
    char buffer[PATH_MAX];
    DIR *folder = opendir(real(path, buffer));
    if (!folder)
        return fail();
    struct dirent *entry;
    while ((entry = readdir(folder)) != NULL) {
        struct stat info = {0};
        info.st_ino = entry->d_ino;
        info.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(out, entry->d_name, &info, 0, 0))
            break;
    }
    closedir(folder);
    return 0;
}

static int open_file(const char *path, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    const int fd = open(real(path, buffer), file->flags & ~O_NOFOLLOW);
    if (fd < 0)
        return fail();
    file->fh = (uint64_t)fd;
    file->keep_cache = 0;
    return 0;
}

// The fault this file system is for: a new file is opened write-only.
static int create_file(const char *path, mode_t mode, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    const int flags = (file->flags & ~(O_ACCMODE | O_NOFOLLOW)) | O_WRONLY | O_CREAT;
    const int fd = open(real(path, buffer), flags, mode);
    if (fd < 0)
        return fail();
    file->fh = (uint64_t)fd;
    file->keep_cache = 0;
    return 0;
}

static int read_file(const char *path, char *out, size_t size, off_t offset, struct fuse_file_info *file)
{
    (void)path;
    const ssize_t n = pread((int)file->fh, out, size, offset);
    return n < 0 ? fail() : (int)n;
}

static int write_file(const char *path, const char *in, size_t size, off_t offset, struct fuse_file_info *file)
{
    (void)path;
    const ssize_t n = pwrite((int)file->fh, in, size, offset);
    return n < 0 ? fail() : (int)n;
}

static int release_file(const char *path, struct fuse_file_info *file)
{
    (void)path;
    close((int)file->fh);
    return 0;
}

static int sync_file(const char *path, int data_only, struct fuse_file_info *file)
{
    (void)path;
    return (data_only ? fdatasync((int)file->fh) : fsync((int)file->fh)) == 0 ? 0 : fail();
}

static int truncate_file(const char *path, off_t size, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    if (file)
        return ftruncate((int)file->fh, size) == 0 ? 0 : fail();
    return truncate(real(path, buffer), size) == 0 ? 0 : fail();
}

static int remove_file(const char *path)
{
    char buffer[PATH_MAX];
    return unlink(real(path, buffer)) == 0 ? 0 : fail();
}

static int make_folder(const char *path, mode_t mode)
{
    char buffer[PATH_MAX];
    return mkdir(real(path, buffer), mode) == 0 ? 0 : fail();
}

static int remove_folder(const char *path)
{
    char buffer[PATH_MAX];
    return rmdir(real(path, buffer)) == 0 ? 0 : fail();
}

static int rename_entry(const char *from, const char *to, unsigned int flags)
{
    // Like many FUSE file systems, no rename flags.
    if (flags)
        return -EINVAL;
    char source[PATH_MAX];
    char target[PATH_MAX];
    return rename(real(from, source), real(to, target)) == 0 ? 0 : fail();
}

static int link_entry(const char *from, const char *to)
{
    char source[PATH_MAX];
    char target[PATH_MAX];
    return link(real(from, source), real(to, target)) == 0 ? 0 : fail();
}

static int make_symlink(const char *to, const char *path)
{
    char buffer[PATH_MAX];
    return symlink(to, real(path, buffer)) == 0 ? 0 : fail();
}

static int read_symlink(const char *path, char *out, size_t size)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink(real(path, buffer), out, size - 1);
    if (n < 0)
        return fail();
    out[n] = '\0';
    return 0;
}

static int make_node(const char *path, mode_t mode, dev_t device)
{
    char buffer[PATH_MAX];
    if (S_ISFIFO(mode))
        return mkfifo(real(path, buffer), mode) == 0 ? 0 : fail();
    return mknod(real(path, buffer), mode, device) == 0 ? 0 : fail();
}

static int change_mode(const char *path, mode_t mode, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    if (file)
        return fchmod((int)file->fh, mode) == 0 ? 0 : fail();
    return chmod(real(path, buffer), mode) == 0 ? 0 : fail();
}

static int change_owner(const char *path, uid_t user, gid_t group, struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    if (file)
        return fchown((int)file->fh, user, group) == 0 ? 0 : fail();
    return lchown(real(path, buffer), user, group) == 0 ? 0 : fail();
}

static int change_times(const char *path, const struct timespec times[2], struct fuse_file_info *file)
{
    char buffer[PATH_MAX];
    if (file)
        return futimens((int)file->fh, times) == 0 ? 0 : fail();
    return utimensat(AT_FDCWD, real(path, buffer), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

static int check_access(const char *path, int mode)
{
    char buffer[PATH_MAX];
    return access(real(path, buffer), mode) == 0 ? 0 : fail();
}

static int file_system(const char *path, struct statvfs *info)
{
    char buffer[PATH_MAX];
    return statvfs(real(path, buffer), info) == 0 ? 0 : fail();
}

static const struct fuse_operations operations = {
    .init = start,
    .getattr = get_attributes,
    .readdir = read_directory,
    .open = open_file,
    .create = create_file,
    .read = read_file,
    .write = write_file,
    .release = release_file,
    .fsync = sync_file,
    .truncate = truncate_file,
    .unlink = remove_file,
    .mkdir = make_folder,
    .rmdir = remove_folder,
    .rename = rename_entry,
    .link = link_entry,
    .symlink = make_symlink,
    .readlink = read_symlink,
    .mknod = make_node,
    .chmod = change_mode,
    .chown = change_owner,
    .utimens = change_times,
    .access = check_access,
    .statfs = file_system,
};

int main(int argc, char *argv[])
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s BACKING MOUNTPOINT\n", argv[0]);
        return 2;
    }
    if (!realpath(argv[1], backing)) {
        perror(argv[1]);
        return 1;
    }
    char *fuse_arguments[] = {argv[0], argv[2], "-f", "-s", NULL};
    return fuse_main(4, fuse_arguments, &operations, NULL);
}
