#pragma once
// The document of tests/fixtures/picture_zones.aeh: a page with a picture
// that carries three clickable zones (two linked to other pages, one without
// link), an animated GIF in the text and a picture placed freely on the page
// at 88% of its width. The fixture is written by our own writer
// from this description; set QUILLORY_WRITE_FIXTURES=1 when running
// PictureZonesFixture.* to write it again.

#include "box_widget_fixtures.h"
#include "document/record_layout.h"
#include "editor/picture_zones.h"
#include "picture_view_fixtures.h"

#include <string>

namespace picturedoc {

using boxwfx::addPage;
using boxwfx::marker;

// The zones of the map picture, bottom first.
inline std::vector<QRect> mapZones() { return {QRect(20, 30, 110, 70), QRect(170, 40, 120, 90), QRect(90, 130, 140, 50)}; }

inline void build(TAEHset& doc) {
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);
  style.setI16(rec::style::TopMargin, 4);
  style.setI16(rec::style::BottomMargin, 4);

  TAEHoggetto* home = addPage(doc, "<Z S0 >");
  home->SetName("Mappa");
  TAEHoggetto* north = addPage(doc, "<Z S0 >La zona nord della mappa.");
  north->SetName("Nord");
  TAEHoggetto* south = addPage(doc, "<Z S0 >La zona sud della mappa.");
  south->SetName("Sud");

  TAEHoggetto* map = picturefx::pictureInstance(doc, picturefx::pngPicture(doc, 320, 200, "mappa.png"));
  map->Record().setStr(rec::instance::Name, 32, "mappa");
  const std::vector<QRect> zones = mapZones();
  WriteZoneTable(map->Record(), {MakeZoneEntry(north->GetRef(), zones[0]), MakeZoneEntry(south->GetRef(), zones[1]),
                                 MakeZoneEntry(std::nullopt, zones[2])});

  TAEHoggetto* animated = picturefx::pictureInstance(doc, picturefx::gifPicture(doc, 4, 48, 32));
  TAEHoggetto* badge =
      picturefx::pictureInstance(doc, boxwfx::tilePicture(doc, picturefx::gradientImage(48, 32, QColor(200, 60, 60),
                                                                                         QColor(250, 200, 120)),
                                                          "timbro.png"));
  badge->SetFloating(true);
  badge->Record().setU8(rec::instance::LeftPercent, 1);
  badge->Record().setU8(rec::instance::TopPercent, 0);
  badge->Record().setI32(rec::instance::Left, 88);
  badge->Record().setI32(rec::instance::Top, 6);

  const std::string text =
      "<Z S0 f0 >" + marker(badge->GetRef()) +
      "<Z S0 ><Y c802040 s14 y1 >Una mappa con zone cliccabili"
      "<Z S0 >Le zone della mappa portano alle pagine " + marker(north->GetRef()) + "Nord<%> e " +
      marker(south->GetRef()) + "Sud<%>; la terza non ha collegamento."
      "<Z S0 >" + marker(map->GetRef()) +
      "<Z S0 >Un'immagine animata nel testo: " + marker(animated->GetRef()) + " (si muove in lettura).";
  home->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
}

} // namespace picturedoc
