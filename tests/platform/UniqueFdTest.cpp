#include "platform/UniqueFd.h"

#include "FileSizeLimit.h"
#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

dxp::UniqueFd OpenFile(const QString &path, int flags)
{
  return dxp::UniqueFd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600));
}

// A positioned write replaces the bytes at its offset and nothing else, fills a gap past the end with
// zeros, and leaves the file's own position where it was.
TEST(UniqueFd, WriteAllBytesAtWritesAtTheOffsetOnly)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("at.bin");
  dxtest::WriteFileBytes(path, "0123456789");
  const dxp::UniqueFd fd = OpenFile(path, O_RDWR);
  ASSERT_TRUE(fd.Valid());
  ASSERT_EQ(::lseek(fd.Get(), 2, SEEK_SET), 2);
  EXPECT_TRUE(dxp::WriteAllBytesAt(fd.Get(), "abc", 4));
  EXPECT_TRUE(dxp::WriteAllBytesAt(fd.Get(), "", 3));
  EXPECT_TRUE(dxp::WriteAllBytesAt(fd.Get(), "yz", 12));
  EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 2);
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("0123abc789\0\0yz", 14));
}

// Every failure says why in errno, also one that comes after part of the bytes were taken: a write
// that crosses the largest size this process may give a file takes what fits, and the rest is refused
// as too large, with what fitted in the file.
TEST(UniqueFd, WriteAllBytesAtFailsWithItsReason)
{
  const QString folder = dxtest::MakeTempFolder();
  const struct {
    const char *name;
    std::function<dxp::UniqueFd()> open;
    int error;
  } cases[] = {
      {"a file opened for reading",
       [&] { return OpenFile(folder + QStringLiteral("read.bin"), O_RDONLY | O_CREAT); }, EBADF},
      {"a pipe, which has no offsets",
       [] {
         int ends[2] = {-1, -1};
         if (::pipe2(ends, O_CLOEXEC) != 0)
           return dxp::UniqueFd();
         ::close(ends[0]);
         return dxp::UniqueFd(ends[1]);
       },
       ESPIPE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const dxp::UniqueFd fd = c.open();
    ASSERT_TRUE(fd.Valid());
    errno = 0;
    EXPECT_FALSE(dxp::WriteAllBytesAt(fd.Get(), "bytes", 0));
    EXPECT_EQ(errno, c.error);
  }

  const QString path = folder + QStringLiteral("full.bin");
  const dxp::UniqueFd fd = OpenFile(path, O_RDWR | O_CREAT);
  ASSERT_TRUE(fd.Valid());
  const std::string bytes(100, 'x');
  {
    const dxtest::FileSizeLimit full(40);
    errno = 0;
    EXPECT_FALSE(dxp::WriteAllBytesAt(fd.Get(), bytes, 10));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray(10, '\0') + QByteArray(30, 'x'));
}

} // namespace
