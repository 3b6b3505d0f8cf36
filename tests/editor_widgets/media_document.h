#pragma once
// The document of tests/fixtures/multimedia.aeh: a page with a sound and a
// video shown with their player, an embedded file and a Flash movie. The
// media files travel inside the document. The fixture is written by our own
// writer from this description; set QUILLORY_WRITE_FIXTURES=1 when running
// MultimediaFixture.* to write it again (the video is made by GStreamer's
// test source, so gst-launch-1.0 is needed then).

#include "box_widget_fixtures.h"
#include "document/record_layout.h"
#include "media_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace mediadoc {

using boxwfx::addPage;
using boxwfx::marker;

// A file object carrying the bytes under that name.
inline TAEHoggetto* carriedFile(TAEHset& doc, const std::string& name, const QByteArray& bytes) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::genLink);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  object->SetName(name);
  object->SetContent(bytes);
  return TAEHoggetto::RegisterInSet(std::move(object));
}

inline TAEHoggetto* item(TAEHset& doc, int subtype, const TAEHoggetto* file, int width, int height) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::multiMedia);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  ObjectRecord& r = object->Record();
  r.fill(rec::Subtype + 1, RecordSizeOfKind(object->KindByte()) - rec::Subtype - 1, 0);
  object->SetSubtype(subtype);
  r.setI32(rec::media::Object, file ? file->GetRef() : NoRef);
  r.setI16(rec::media::Plays, 1);
  r.setI16(rec::media::Width, static_cast<std::int16_t>(width));
  r.setI16(rec::media::Height, static_cast<std::int16_t>(height));
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// Empty: built; otherwise why not.
inline QString build(TAEHset& doc) {
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);
  style.setI16(rec::style::TopMargin, 4);
  style.setI16(rec::style::BottomMargin, 4);

  QTemporaryDir folder;
  const QString videoPath = folder.filePath(QStringLiteral("prova.avi"));
  if (QString error = mediafx::makeVideo(videoPath, 160, 120, 5); !error.isEmpty()) return error;
  QFile video(videoPath);
  if (!video.open(QIODevice::ReadOnly)) return QStringLiteral("the video cannot be read");

  TAEHoggetto* page = addPage(doc, "<Z S0 >");
  page->SetName("Multimedia");
  TAEHoggetto* sound = item(doc, 1, carriedFile(doc, "tono.wav", mediafx::wavBytes(400, 8000)), 0, 0);
  TAEHoggetto* film = item(doc, 3, carriedFile(doc, "prova.avi", video.readAll()), 320, 240);
  TAEHoggetto* sheet = item(doc, 5, carriedFile(doc, "listino.xls", QByteArray("listino")), 180, 64);
  TAEHoggetto* flash = item(doc, 5, carriedFile(doc, "intro.swf", QByteArray("FWS")), 240, 64);

  const std::string text = "<Z S0 ><Y c802040 s14 y1 >Suoni e filmati"
                           "<Z S0 >Un suono: " + marker(sound->GetRef()) +
                           "<Z S0 >Un filmato:<Z S0 >" + marker(film->GetRef()) +
                           "<Z S0 >Un file allegato: " + marker(sheet->GetRef()) +
                           "<Z S0 >Un filmato Flash: " + marker(flash->GetRef());
  page->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
  return {};
}

} // namespace mediadoc
