/*
 * Gathers what is put on the clipboard in one QMimeData and gives it to the system clipboard when
 * the last Close balances the opens. Every put opens and closes around itself, so alone it is
 * handed over at once, and inside an outer Open it only adds a format. Reads go through
 * currentData, which prefers data still being gathered. Pictures are recognised by MIME name and
 * then decoded by kind. GetStream moves itself to the main thread when needed; the other methods
 * work on the thread that calls them.
 */
#include "foundation/program_clipboard.h"

#include "foundation/graphic.h"
#include "foundation/metafile_reader.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QThread>

#include <algorithm>
#include <limits>
#include <optional>

const QString ClipFmtObjects = QStringLiteral("application/x-quillory-objects");
const QString ClipFmtPicture = QStringLiteral("application/x-quillory-picture");
const QString ClipFmtZone = QStringLiteral("application/x-quillory-zone");
const QString ClipFmtRtf = QStringLiteral("text/rtf");
// What QMimeData::setImageData puts: Qt's own picture, which the platform
// offers to other programs in the standard image types.
const QString ClipFmtLibPicture = QStringLiteral("application/x-qt-image");

namespace {

const char* const InvalidFormat = "Invalid clipboard format";

// Points at the format constants above, so the table holds no second copy of their texts.
struct FormatName {
  const QString* format;
  const char* name;
};
const FormatName FormatNames[] = {
    {&ClipFmtObjects, "Oxel30 objects"},
    {&ClipFmtPicture, "Oxel30 picture"},
    {&ClipFmtZone, "Oxel30 zone"},
    {&ClipFmtRtf, "Rich Text Format"},
    {&ClipFmtLibPicture, "Qt image"},
};

// The picture kind of the standard image types that our readers decode.
std::optional<GraphicKind> encodedPictureKind(const QString& format) {
  // Compared in lower case, so "image/PNG" counts as well.
  const QString f = format.toLower();
  if (f == QLatin1String("image/png")) return GraphicKind::Png;
  if (f == QLatin1String("image/bmp") || f == QLatin1String("image/x-bmp")) return GraphicKind::Bitmap;
  if (f == QLatin1String("image/gif")) return GraphicKind::Gif;
  if (f == QLatin1String("image/jpeg")) return GraphicKind::Jpeg;
  if (f == QLatin1String("image/x-icon") || f == QLatin1String("image/vnd.microsoft.icon")) return GraphicKind::Icon;
  if (TQoClipboard::IsMetafileFormat(f)) return GraphicKind::Metafile;
  return std::nullopt;
}

QClipboard* systemClipboard() {
  // QGuiApplication's clipboard needs a GUI application. The null returned without one makes puts
  // throw and lets reads find only pending data.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application there is no other thread to move to, so the caller counts as the main
  // one; GetStream then never queues a call on a null object.
  return !app || QThread::currentThread() == app->thread();
}

} // namespace

QString ClipboardFormatName(const QString& format) {
  for (const FormatName& entry : FormatNames) {
    if (*entry.format == format) return QString::fromLatin1(entry.name);
  }
  return format;
}

TQoClipboard::TQoClipboard() = default;

// Data still pending is dropped here, since only Close hands it over.
TQoClipboard::~TQoClipboard() = default;

void TQoClipboard::Open() { ++openCount_; }

void TQoClipboard::Close() {
  // A Close too many is ignored, which keeps the count from going below 0. After two Opens the
  // first Close leaves 1 and does nothing more; the second reaches 0 and hands over.
  if (openCount_ == 0) return;
  if (--openCount_ > 0) return;
  handOver();
}

void TQoClipboard::handOver() {
  // Taken out of the member first, so the next opening starts afresh and reads go back to the
  // system clipboard. An opening without a put has no data and leaves the system clipboard as it
  // was.
  std::unique_ptr<QMimeData> data = std::move(pending_);
  if (!data) return;
  // setMimeData takes ownership, hence the release; without a clipboard the data is freed here.
  if (QClipboard* clipboard = systemClipboard()) clipboard->setMimeData(data.release());
}

QMimeData& TQoClipboard::pendingData() {
  // Made by the first put, not by Open, so opening alone hides nothing from the reads.
  if (!pending_) pending_ = std::make_unique<QMimeData>();
  return *pending_;
}

// The result belongs to pending_ or to the system clipboard. Use it at once and do not keep it: a
// hand-over or a change of the clipboard can end its life.
const QMimeData* TQoClipboard::currentData() {
  if (pending_) return pending_.get();
  QClipboard* clipboard = systemClipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

void TQoClipboard::PutStream(const QString& format, const QByteArray& bytes) {
  // Checked before Open, so that the throw leaves the open count balanced. SetAsText and Assign
  // keep the same order.
  if (!systemClipboard()) throw ClipboardError("No clipboard to hand the data to");
  Open();
  pendingData().setData(format, bytes);
  Close();
}

std::int32_t TQoClipboard::GetStream(const QString& format, QByteArray& stream) {
  if (!onMainThread()) {
    // The clipboard belongs to the main thread: a worker has it read there.
    std::int32_t size = 0;
    // The call blocks until the main thread has run it, which is why the lambda may capture local
    // variables by reference. There the method passes the thread test and reads directly. Queued
    // this way from the main thread itself it would wait for ever.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { size = GetStream(format, stream); }, Qt::BlockingQueuedConnection);
    return size;
  }
  const QMimeData* data = currentData();
  if (!data || !data->hasFormat(format)) return 0;
  const QByteArray bytes = data->data(format);
  // Empty data counts as absent, and so does data above 2147483647 bytes, whose size the return
  // type cannot hold.
  if (bytes.isEmpty() || bytes.size() > std::numeric_limits<std::int32_t>::max()) return 0;
  stream = bytes;
  return static_cast<std::int32_t>(bytes.size());
}

void TQoClipboard::SetAsText(const QString& text) {
  if (!systemClipboard()) throw ClipboardError("No clipboard to hand the data to");
  Open();
  QString lines = text;
  // "a\r\nb" becomes "a\nb"; a CR without an LF stays as it is.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  pendingData().setText(lines);
  Close();
}

QString TQoClipboard::AsText() {
  const QMimeData* data = currentData();
  return data && data->hasText() ? data->text() : QString();
}

bool TQoClipboard::HasText() {
  const QMimeData* data = currentData();
  return data && data->hasText();
}

void TQoClipboard::Assign(const TPicture& picture) {
  // Tested before the clipboard, so an empty picture does not throw even in a program without a
  // GUI.
  if (picture.empty()) return;
  if (!systemClipboard()) throw ClipboardError("No clipboard to hand the data to");
  Open();
  QMimeData& data = pendingData();
  data.setImageData(picture.graphic()->image());
  // Other programs take a metafile's vectors, not only its drawing.
  if (const Metafile* metafile = picture.graphic()->metafile())
    data.setData(metafile->kind() == MetafileKind::Enhanced ? QStringLiteral("image/x-emf")
                                                            : QStringLiteral("image/x-wmf"),
                 metafile->bytes());
  Close();
}

bool TQoClipboard::HasFormat(const QString& format) {
  const QMimeData* data = currentData();
  return data && data->hasFormat(format);
}

QStringList TQoClipboard::Formats() {
  const QMimeData* data = currentData();
  return data ? data->formats() : QStringList();
}

bool TQoClipboard::HasPicture() {
  const QStringList formats = Formats();
  return std::any_of(formats.begin(), formats.end(), [](const QString& format) { return IsPictureFormat(format); });
}

QByteArray TQoClipboard::MetafileBytes(MetafileKind kind) {
  const QMimeData* data = currentData();
  if (!data) return {};
  for (const QString& format : data->formats()) {
    if (!IsMetafileFormat(format)) continue;
    // The data of each metafile format is fetched until its header fits: an enhanced metafile
    // offered as "image/wmf" is found when Enhanced is asked for.
    const QByteArray bytes = data->data(format);
    if (metafileKind(bytes) == kind) return bytes;
  }
  return {};
}

bool TQoClipboard::IsPictureFormat(const QString& format) {
  return format == ClipFmtLibPicture || encodedPictureKind(format).has_value();
}

bool TQoClipboard::IsMetafileFormat(const QString& format) {
  // The Linux names of the two Windows metafile formats, and the office
  // suite's (whose names carry a parameter after ";").
  const QString f = format.toLower();
  // Cuts the parameter off, so "application/x-openoffice-emf;a=b" is compared by its part before
  // the semicolon. The "image/" names below are compared whole.
  const QString type = f.section(QLatin1Char(';'), 0, 0).trimmed();
  if (type == QLatin1String("application/x-openoffice-wmf") || type == QLatin1String("application/x-openoffice-emf"))
    return true;
  return f == QLatin1String("image/x-wmf") || f == QLatin1String("image/wmf") || f == QLatin1String("image/x-emf") ||
         f == QLatin1String("image/emf");
}

void TQoClipboard::LoadPicture(TPicture& picture, const QString& format) {
  // Holds the clipboard open for the whole load and closes it on every way out, the throws
  // included. Inside an outer Open it merely nests.
  struct OpenWhileLoading {
    explicit OpenWhileLoading(TQoClipboard& c) : clipboard(c) { clipboard.Open(); }
    ~OpenWhileLoading() { clipboard.Close(); }
    TQoClipboard& clipboard;
  } open(*this);

  const QMimeData* data = currentData();
  if (!data || !IsPictureFormat(format) || !data->hasFormat(format)) throw ClipboardError(InvalidFormat);
  if (format == ClipFmtLibPicture) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // Image data that does not convert to a QImage arrives here as a null image.
    if (image.isNull()) throw ClipboardError(InvalidFormat);
    picture.setGraphic(TGraphic::fromImage(image));
    return;
  }
  QString error;
  // The kind can be dereferenced because IsPictureFormat has accepted the format and Qt's own
  // image was dealt with above. A new format accepted there needs a kind too, or a branch of its
  // own before this line.
  std::optional<TGraphic> graphic = TGraphic::decode(data->data(format), *encodedPictureKind(format), &error);
  if (!graphic) throw ClipboardError(error.isEmpty() ? std::string(InvalidFormat) : error.toStdString());
  picture.setGraphic(std::move(graphic));
}

void TQoClipboard::LoadFirstPicture(TPicture& picture) {
  for (const QString& format : Formats()) {
    // With "text/plain", "image/x-emf" and "image/png" on offer, the PNG is loaded. If the chosen
    // format fails to decode, LoadPicture's error goes to the caller and later formats are not
    // tried.
    if (!IsPictureFormat(format) || IsMetafileFormat(format)) continue;
    LoadPicture(picture, format);
    return;
  }
  throw ClipboardError(InvalidFormat);
}

TQoClipboard& QoClipboard() {
  static TQoClipboard clipboard;
  return clipboard;
}
