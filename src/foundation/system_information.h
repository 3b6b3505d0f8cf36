#pragma once
// Answers about the system the program runs on: the user and the computer,
// folders, the time, file systems, processor, system version and memory, and
// the version of a program file. Every answer is read when it is asked for,
// except the processor's, which Loaded() fills once.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>

// The fixed part of a program file's version information, field by field as
// the original's 44-byte block holds it.
struct TVSFixedFileInfo {
  std::uint32_t dwSignature = 0;
  std::uint32_t dwStrucVersion = 0;
  std::uint32_t dwFileVersionMS = 0;  // major << 16 | minor
  std::uint32_t dwFileVersionLS = 0;  // release << 16 | build
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
  std::uint32_t dwFileFlagsMask = 0;
  std::uint32_t dwFileFlags = 0;
  std::uint32_t dwFileOS = 0;
  std::uint32_t dwFileType = 0;
  std::uint32_t dwFileSubtype = 0;
  bool operator==(const TVSFixedFileInfo&) const = default;
};

class TtvAPIThing : public QObject {
  Q_OBJECT
 public:
  explicit TtvAPIThing(QObject* owner = nullptr);

  QString UserName() const;        // at most 20 characters; empty when it cannot be read
  QString ComputerName() const;    // at most 15 characters
  QString WindowsDirectory() const;  // there is none: empty
  QString SystemDirectory() const;   // there is none: empty
  QString SystemTime() const;      // now, in UTC, as dateTimeText writes it
  QString LocalTime() const;
  QString CurrentDirectory() const;
  QString TempPath() const;        // with its trailing "/"; empty when there is none
  // One capital letter per file system: "C" for the root, then "D", "E", ...
  // for the other mounted file systems in the order the system lists them.
  QString LogicalDrives() const;

  // Filled by Loaded(); 0 and empty before.
  int PageSize() const { return pageSize_; }
  QString ProcessorType() const { return processorType_; }
  int NumberOfProcessors() const { return numberOfProcessors_; }

  // "Linux Version 6.1" + CR LF + " (Build 0: <the distribution's name>)";
  // empty when the system gives no version.
  QString OSVersion() const;

  // The memory status, read at each access: the percentage in use, physical
  // memory, physical memory and swap together (what the original called the
  // page file), and the process's address space; in bytes.
  int dwMemoryLoad() const;
  std::uint64_t dwTotalPhys() const;
  std::uint64_t dwAvailPhys() const;
  std::uint64_t dwTotalPageFile() const;
  std::uint64_t dwAvailPageFile() const;
  std::uint64_t dwTotalVirtual() const;
  std::uint64_t dwAvailVirtual() const;

  // Only the program itself carries version information here: its record
  // holds the build's version. For any other file the record is left as it
  // was and the answer is false.
  bool GetFileVersion(const QString& fileName, TVSFixedFileInfo& record) const;

  // What the owner calls once the component is set up: reads the processor.
  void Loaded();

 private:
  int pageSize_ = 0;
  QString processorType_;
  int numberOfProcessors_ = 0;
};

// The name of one of the original's processor types (386, 486, 586, 4000,
// 21064); empty for any other.
QString processorTypeName(int processorType);
// The processor type the original reported for a CPU architecture as Qt names
// it ("x86_64", "i386", "mips64", ...); 0 for one it had no type for.
int processorTypeOfArchitecture(const QString& architecture);
QString osVersionText(const QString& platformName, int major, int minor, int build, const QString& servicePack);
// The class library's date and time text: "31/12/2024 23:59:58"; at midnight
// exactly the date alone.
QString dateTimeText(const QDateTime& when);
// "C" and one further letter for each further file system, at most to "Z".
QString logicalDriveLetters(int furtherFileSystems);
