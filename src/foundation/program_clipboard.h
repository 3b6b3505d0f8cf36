#pragma once
// The program's one clipboard object and its private formats.
//
// Each private format is a MIME type of our own carrying the same bytes as the
// format of that name always carried; the names the formats were registered
// under stay as their display names:
//
//   ClipFmtObjects     "application/x-quillory-objects"  "Oxel30 objects"
//   ClipFmtPicture     "application/x-quillory-picture"  "Oxel30 picture"
//   ClipFmtZone        "application/x-quillory-zone"     "Oxel30 zone"
//   ClipFmtRtf         "text/rtf"                        "Rich Text Format"
//   ClipFmtLibPicture  "application/x-qt-image"          Qt's own picture format
//
// Metafiles travel as their files' bytes: "image/x-wmf" and "image/x-emf"
// (also without the "x-"), and the office suite's
// "application/x-openoffice-wmf;..." and "application/x-openoffice-emf;...".
// Which of the two kinds a format holds is read from its bytes.
//
// Between Open and Close the first data put replaces what the clipboard held
// and later puts add formats; the collected data reaches the system clipboard
// on the last Close. A put outside Open is a clipboard of its own.

#include "foundation/metafile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>

class QMimeData;
class TPicture;

extern const QString ClipFmtObjects;
extern const QString ClipFmtPicture;
extern const QString ClipFmtZone;
extern const QString ClipFmtRtf;
extern const QString ClipFmtLibPicture;

// The name a format goes by in the program ("Oxel30 picture", ...); the MIME
// type itself for formats of others.
QString ClipboardFormatName(const QString& format);

// Raised when the clipboard cannot take or give what was asked: "Invalid
// clipboard format" when pictures do not support a format.
class ClipboardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TQoClipboard {
 public:
  TQoClipboard();
  ~TQoClipboard();
  TQoClipboard(const TQoClipboard&) = delete;
  TQoClipboard& operator=(const TQoClipboard&) = delete;

  // Opening nests; the data put meanwhile is handed over on the last Close.
  void Open();
  void Close();
  bool IsOpen() const { return openCount_ > 0; }

  // Puts the bytes under the format. Raises ClipboardError when there is no
  // clipboard to hand them to (no GUI application).
  void PutStream(const QString& format, const QByteArray& bytes);
  // The size of the data of the format, copied into the stream (which then
  // holds exactly those bytes); 0 when the format is absent, and the stream is
  // left untouched. May be called from a worker thread: the clipboard is then
  // read on the main thread, which must be pumping events.
  std::int32_t GetStream(const QString& format, QByteArray& stream);

  // The standard forms: plain text, and a picture as an image. Text goes to
  // the clipboard with its lines ended by LF, as programs here expect
  // (where the system wants CR LF, Qt adds the CRs): the text converter ends
  // its lines with CR LF, which editors here would show as stray "^M".
  void SetAsText(const QString& text);
  QString AsText();
  // Whether AsText has text to give, without reading it.
  bool HasText();
  // A picture as an image (nothing for an empty picture); a metafile also
  // as itself, under "image/x-emf" or "image/x-wmf".
  void Assign(const TPicture& picture);

  bool HasFormat(const QString& format);
  QStringList Formats();
  // Whether a format pictures support is there, a metafile included.
  bool HasPicture();
  // The bytes of the first metafile on the clipboard that is of the kind
  // (by its header, whatever its format's name says); empty when none.
  QByteArray MetafileBytes(MetafileKind kind);

  // Loads the picture from the data of the format; ClipboardError "Invalid
  // clipboard format" when pictures do not support it or it is absent.
  void LoadPicture(TPicture& picture, const QString& format);
  // Loads the first format in the clipboard's order that pictures support,
  // metafiles left aside; ClipboardError "Invalid clipboard format" when none.
  void LoadFirstPicture(TPicture& picture);

  // True for the formats LoadPicture reads, and for the metafile ones.
  static bool IsPictureFormat(const QString& format);
  static bool IsMetafileFormat(const QString& format);

 private:
  // What a put adds to: the data collected since the first put of this
  // opening (made empty by that first put).
  QMimeData& pendingData();
  // What a read sees: the data collected so far, else the system clipboard's.
  const QMimeData* currentData();
  void handOver();

  int openCount_ = 0;
  std::unique_ptr<QMimeData> pending_;
};

// The program's clipboard, created on first use.
TQoClipboard& QoClipboard();
