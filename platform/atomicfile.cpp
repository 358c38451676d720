#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool isWritable(const QByteArray &path, const struct stat &st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.constData(), W_OK) == 0;
}

// The file a path finally names: symbolic links are followed, also to a target not yet there.
QByteArray finalTarget(const QByteArray &path)
{
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char buffer[4096];
        const ssize_t n = ::readlink(current.constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return current;
        QByteArray target(buffer, n);
        if (!target.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            target.prepend(slash >= 0 ? current.left(slash + 1) : QByteArray());
        }
        current = target;
    }
    return current;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The names of a file's extended attributes; nothing when the file system keeps none.
bool attributeNames(const QByteArray &path, std::vector<QByteArray> &names)
{
    names.clear();
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        buffer.resize(size_t(size));
        const ssize_t got = size > 0 ? ::listxattr(path.constData(), buffer.data(), buffer.size()) : 0;
        if (got >= 0) {
            buffer.resize(size_t(got));
            break;
        }
        if (errno != ERANGE) // the list grew in between: ask again
            return false;
    }
    for (size_t begin = 0; begin < buffer.size();) {
        const size_t end = std::find(buffer.begin() + qsizetype(begin), buffer.end(), '\0') - buffer.begin();
        if (end > begin)
            names.emplace_back(buffer.data() + begin, qsizetype(end - begin));
        begin = end + 1;
    }
    return true;
}

bool attributeValue(const QByteArray &path, const QByteArray &name, QByteArray &value)
{
    for (;;) {
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = size > 0 ? ::getxattr(path.constData(), name.constData(), value.data(), size_t(size)) : 0;
        if (got >= 0) {
            value.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The old file's extended attributes, its access control list among them, set on the new one,
// and an access control list the new file inherited from its folder taken off when the old file
// had none. An attribute the system keeps for itself (security.*, such as a security label) is
// left as the system gives it when it cannot be copied; any other failure refuses the write, as
// access to the kit would change.
int copyAttributes(const QByteArray &oldPath, int fd)
{
    static const QByteArray accessAcl = QByteArrayLiteral("system.posix_acl_access");
    std::vector<QByteArray> names;
    if (!attributeNames(oldPath, names))
        return errno;
    if (std::find(names.begin(), names.end(), accessAcl) == names.end() &&
        ::fremovexattr(fd, accessAcl.constData()) != 0 && errno != ENODATA && errno != ENOTSUP)
        return errno;
    QByteArray value;
    for (const QByteArray &name : names) {
        if (!attributeValue(oldPath, name, value)) {
            if (errno == ENODATA) // removed since it was listed
                continue;
            return errno;
        }
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0 &&
            !name.startsWith("security."))
            return errno;
    }
    return 0;
}

// The old file's owner and group on the new one, as far as this user may set them: root keeps
// both; another user keeps the group when it is one of the user's, and the file becomes the user's.
int keepOwner(int fd, const struct stat &old)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return errno;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return 0;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return 0;
    if (errno != EPERM)
        return errno;
    if (now.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0 && errno != EPERM)
        return errno;
    return 0;
}

} // namespace

QString writeFileAtomically(const QString &hostPath, const QByteArray &bytes)
{
    const QByteArray target = finalTarget(QFile::encodeName(hostPath));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : (slash == 0 ? QByteArray("/") : QByteArray("."));
    const QByteArray name = target.mid(slash + 1);

    struct stat folderStat;
    if (::stat(folder.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
        return QStringLiteral("the folder does not exist");
    if (!isWritable(folder, folderStat))
        return QStringLiteral("the folder is read-only");

    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("it is not a file");
    if (exists && !isWritable(target, old))
        return QStringLiteral("the file is read-only");

    QByteArray temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errnoText(errno);

    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return errnoText(error);
    };
    if (!writeAll(fd, bytes))
        return fail(errno);
    // Owner first: a change of owner clears the set-id bits that the mode then puts back.
    if (exists) {
        if (const int error = keepOwner(fd, old))
            return fail(error);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    // The access control list after the mode: setting it sets the group bits of the mode.
    if (exists) {
        if (const int error = copyAttributes(target, fd))
            return fail(error);
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return errnoText(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return errnoText(error);
    }
    // The rename itself must reach the disk too.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

} // namespace platform
