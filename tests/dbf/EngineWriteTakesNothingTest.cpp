// A write that the system answers by taking nothing: no file system here does so on demand, so this
// program's own pwrite stands in front of the C library's (an executable's symbols come first) and,
// while armed, takes no byte, leaving errno as an earlier refused call left it. Its own program, so
// that no other test meets the stand-in.
#include "EngineFixtures.h"

#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <unistd.h>

namespace {

std::atomic<bool> gTakeNothing{false};

} // namespace

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
  using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
  static const auto next = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
  if (gTakeNothing && size > 0) {
    errno = EACCES;
    return 0;
  }
  return next(fd, buffer, size, offset);
}

namespace {

// Armed for as long as it lives.
class TakeNothing {
public:
  TakeNothing() { gTakeNothing = true; }
  ~TakeNothing() { gTakeNothing = false; }
  TakeNothing(const TakeNothing &) = delete;
  TakeNothing &operator=(const TakeNothing &) = delete;
};

const std::vector<dbftest::FieldSpec> kFields = {{"NAME", 'C', 4, 0}, {"NUM", 'N', 3, 0}};

// A record added or changed that the system takes nothing of is refused as finding a full disk, never
// with the reason of some earlier call.
TEST(EngineWriteTakesNothing, ARecordWriteSaysTheDiskIsFull)
{
  const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
  const QString stale = QString::fromLocal8Bit(std::strerror(EACCES));
  const struct {
    const char *name;
    std::function<void(dxdbf::Table &)> change;
  } writes[] = {
      {"an added record",
       [](dxdbf::Table &table) {
         table.AppendBlank();
         table.FieldByName(u"NAME")->Assign(u"cd");
       }},
      {"a changed record",
       [](dxdbf::Table &table) {
         table.Go(1);
         table.FieldByName(u"NAME")->Assign(u"zz");
       }},
  };
  for (const auto &write : writes) {
    SCOPED_TRACE(write.name);
    const QString path = dxtest::MakeTempFolder() + QStringLiteral("t.dbf");
    dxtest::WriteFileBytes(path, dbftest::TableBytes(kFields, {{{"ab", "1"}}}));
    dxdbf::Engine engine;
    const auto table = engine.Open(path);
    write.change(*table);
    try {
      const TakeNothing nothing;
      table->Flush();
      ADD_FAILURE() << "a write that took nothing went through";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_EQ(engine.ErrorCode(), dxdbf::eWrite);
      EXPECT_TRUE(error.Message().contains(full)) << error.Message().toStdString();
      EXPECT_FALSE(error.Message().contains(stale)) << error.Message().toStdString();
    }
  }
}

} // namespace
