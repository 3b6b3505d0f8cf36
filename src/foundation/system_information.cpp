/*
 * Answers questions about the machine from Linux system calls, /proc and Qt, and shapes the text
 * answers with the free functions at the end, which depend only on their arguments. Each memory
 * getter takes a new reading through readMemory or addressSpace, so figures from separate calls
 * need not belong to the same moment. The processor values are the exception: Loaded stores them,
 * and it must run before their getters mean anything.
 */
#include "foundation/system_information.h"

#include "foundation/messages_and_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#ifndef QUILLORY_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the minor and patch
// numbers as well.
#define QUILLORY_VERSION_MAJOR 0
#define QUILLORY_VERSION_MINOR 0
#define QUILLORY_VERSION_PATCH 0
#endif

namespace {

// All four are in bytes. They stay 0 when sysinfo fails, and dwMemoryLoad relies on that to avoid
// a division by zero.
struct Memory {
  std::uint64_t totalPhys = 0, availPhys = 0, totalSwap = 0, freeSwap = 0;
};

// What the system can hand out without swapping: the kernel's estimate where
// it gives one (it counts the reclaimable cache, as the original's figure
// did), else free memory and buffers.
Memory readMemory() {
  Memory m;
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return m;
  // sysinfo counts in units of mem_unit bytes: 2000000 units of 4096 are 8192000000 bytes. The
  // counts are widened before the multiplication so that large memories do not wrap.
  const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  m.totalPhys = static_cast<std::uint64_t>(info.totalram) * unit;
  m.availPhys = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit;
  m.totalSwap = static_cast<std::uint64_t>(info.totalswap) * unit;
  m.freeSwap = static_cast<std::uint64_t>(info.freeswap) * unit;
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (meminfo.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
      if (!line.startsWith("MemAvailable:")) continue;
      bool ok = false;
      // 13 is the length of "MemAvailable:". What follows, such as "  8123456 kB", is trimmed and
      // split at the blank, which leaves 8123456 units of 1024 bytes.
      const std::uint64_t kib = line.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
      // The cap at the physical total keeps the unsigned subtraction in dwMemoryLoad from
      // wrapping. A number that cannot be read leaves the estimate from sysinfo in place.
      if (ok) m.availPhys = std::min(kib * 1024, m.totalPhys);
    }
  }
  return m;
}

std::uint64_t addressSpace() {
  struct rlimit limit {};
  // The soft limit is used when one is set; an unlimited process falls back to the fixed figure
  // below.
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  return std::uint64_t{1} << 47;  // the user half of a 48-bit address space
}

std::uint64_t addressSpaceInUse() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  // The first field of statm is the program's total size in pages: 5000 pages of 4096 bytes make
  // 20480000 bytes in use.
  return statm.readAll().split(' ').value(0).toULongLong() * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool sameFile(const QString& a, const QString& b) {
  // The canonical path resolves symbolic links, so a link to the program counts as the program. It
  // is empty for a file that does not exist, and the test for that keeps two missing files from
  // passing as the same one.
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

TtvAPIThing::TtvAPIThing(QObject* owner) : QObject(owner) {}

QString TtvAPIThing::UserName() const {
  // getpwuid_r puts the strings of the entry in this buffer, so it must live until the name has
  // been copied into a QString.
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A return of 0 with a null result means that the user has no entry, so both are tested.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return QString::fromLocal8Bit(found->pw_name).left(20);
}

QString TtvAPIThing::ComputerName() const { return QSysInfo::machineHostName().left(15); }

QString TtvAPIThing::WindowsDirectory() const { return GetWindowsFolder(); }

QString TtvAPIThing::SystemDirectory() const { return {}; }

QString TtvAPIThing::SystemTime() const { return dateTimeText(QDateTime::currentDateTimeUtc()); }

QString TtvAPIThing::LocalTime() const { return dateTimeText(QDateTime::currentDateTime()); }

QString TtvAPIThing::CurrentDirectory() const { return QDir::currentPath(); }

QString TtvAPIThing::TempPath() const { return GetTempFolder(); }

QString TtvAPIThing::LogicalDrives() const {
  // The root is left out of the count because logicalDriveLetters already gives it the "C".
  int further = 0;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !volume.isRoot()) ++further;
  return logicalDriveLetters(further);
}

QString TtvAPIThing::OSVersion() const {
  // Splitting at every run of other characters turns "6.1.0-18-amd64" into 6, 1, 0, 18 and 64, of
  // which the first three are used. A missing part reads as 0.
  const QStringList numbers = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[^0-9]+")));
  // A version that starts with something other than a digit yields an empty first part, and so an
  // empty answer.
  if (QSysInfo::kernelVersion().isEmpty() || numbers.value(0).isEmpty()) return {};
  QString name = QSysInfo::kernelType();
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return osVersionText(name, numbers.value(0).toInt(), numbers.value(1).toInt(), numbers.value(2).toInt(),
                       QSysInfo::prettyProductName());
}

int TtvAPIThing::dwMemoryLoad() const {
  const Memory m = readMemory();
  // Multiplying before dividing keeps the percentage in whole numbers: 8000 in total with 2000
  // available gives 6000 * 100 / 8000 = 75.
  return m.totalPhys ? static_cast<int>((m.totalPhys - m.availPhys) * 100 / m.totalPhys) : 0;
}
std::uint64_t TtvAPIThing::dwTotalPhys() const { return readMemory().totalPhys; }
std::uint64_t TtvAPIThing::dwAvailPhys() const { return readMemory().availPhys; }
std::uint64_t TtvAPIThing::dwTotalPageFile() const {
  const Memory m = readMemory();
  return m.totalPhys + m.totalSwap;
}
std::uint64_t TtvAPIThing::dwAvailPageFile() const {
  const Memory m = readMemory();
  return m.availPhys + m.freeSwap;
}
std::uint64_t TtvAPIThing::dwTotalVirtual() const { return addressSpace(); }
std::uint64_t TtvAPIThing::dwAvailVirtual() const {
  const std::uint64_t total = addressSpace();
  const std::uint64_t used = addressSpaceInUse();
  // The values are unsigned, so a use above the total would wrap to a huge number; it is answered
  // with 0.
  return used < total ? total - used : 0;
}

bool TtvAPIThing::GetFileVersion(const QString& fileName, TVSFixedFileInfo& record) const {
  if (!sameFile(fileName, QCoreApplication::applicationFilePath())) return false;
  // Two 16-bit halves share each word: version 2.5.3 gives 0x00020005 here and 0x00030000 below. A
  // minor number above 65535 would spill into the major one.
  const std::uint32_t ms = (std::uint32_t{QUILLORY_VERSION_MAJOR} << 16) | QUILLORY_VERSION_MINOR;
  const std::uint32_t ls = std::uint32_t{QUILLORY_VERSION_PATCH} << 16;
  // Cleared first, so the fields not set below are 0 whatever the caller's record held.
  record = TVSFixedFileInfo{};
  record.dwSignature = 0xFEEF04BD;
  record.dwStrucVersion = 0x00010000;
  record.dwFileVersionMS = record.dwProductVersionMS = ms;
  record.dwFileVersionLS = record.dwProductVersionLS = ls;
  record.dwFileFlagsMask = 0x3F;
  record.dwFileType = 1;  // an application
  return true;
}

void TtvAPIThing::Loaded() {
  pageSize_ = static_cast<int>(::sysconf(_SC_PAGESIZE));
  // The name is found in two steps: "x86_64" becomes 586 and then "Pentium", while an architecture
  // without a type becomes 0 and then an empty name.
  processorType_ = processorTypeName(processorTypeOfArchitecture(QSysInfo::currentCpuArchitecture()));
  // hardware_concurrency returns 0 when the number is unknown, hence the minimum of 1.
  numberOfProcessors_ = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

QString processorTypeName(int processorType) {
  switch (processorType) {
    case 386: return QStringLiteral("386");
    case 486: return QStringLiteral("486");
    case 586: return QStringLiteral("Pentium");
    case 4000: return QStringLiteral("MIPS");
    case 21064: return QStringLiteral("ALPHA");
  }
  return {};
}

int processorTypeOfArchitecture(const QString& architecture) {
  // The original, a 32-bit program, was told "586" on every later x86.
  if (architecture == QLatin1String("i386") || architecture == QLatin1String("x86_64")) return 586;
  if (architecture.startsWith(QLatin1String("mips"))) return 4000;
  if (architecture.startsWith(QLatin1String("alpha"))) return 21064;
  return 0;
}

QString osVersionText(const QString& platformName, int major, int minor, int build, const QString& servicePack) {
  return platformName + QStringLiteral(" Version ") + QString::number(major) + QLatin1Char('.') + QString::number(minor) +
         QStringLiteral("\r\n (Build ") + QString::number(build) + QStringLiteral(": ") + servicePack.left(128) +
         QLatin1Char(')');
}

QString dateTimeText(const QDateTime& when) {
  const QString date = when.toString(QStringLiteral("dd/MM/yyyy"));
  // The comparison includes milliseconds, so half a second past midnight still prints "00:00:00"
  // after the date.
  if (when.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + when.toString(QStringLiteral("HH:mm:ss"));
}

QString logicalDriveLetters(int furtherFileSystems) {
  QString letters = QStringLiteral("C");
  // "C" to "Z" are 24 letters, which is where the length test stops. Two further file systems give
  // "CDE"; a count of 0 or less gives "C" alone.
  for (int i = 0; i < furtherFileSystems && letters.size() < 24; ++i) letters += QChar(u'D' + i);
  return letters;
}
