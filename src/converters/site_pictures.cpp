/*
 * Tells metafile pictures from others by file extension alone and draws them into PNG files for
 * the site. The naming and the saving share that one test, so a page's reference and the file
 * written agree.
 */
#include "converters/site_pictures.h"

#include "document/document_object.h"
#include "document/picture.h"
#include "foundation/graphic.h"
#include "foundation/metafile_player.h"
#include "foundation/text_case.h"

#include <QFileInfo>
#include <QDir>

bool IsMetafileFileName(const std::string& name) {
  // Only the last dot counts: "a.wmf.txt" is no metafile.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = AsciiLowered(name.substr(dot));
  return ext == ".wmf" || ext == ".emf";
}

std::string SiteFileName(const std::string& name) {
  if (!IsMetafileFileName(name)) return name;
  return name.substr(0, name.rfind('.')) + ".png";
}

bool SaveSiteFile(TAEHoggetto& object, const QString& target, QSize shown) {
  if (!IsMetafileFileName(object.GetFileName())) return object.SaveDataToFile(target);
  const TAEHpicture* picture = object.GetPicture();
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  const Metafile* metafile = graphic ? graphic->metafile() : nullptr;
  if (!metafile) return false;
  if (!shown.isValid() || shown.isEmpty()) shown = metafile->size();
  const QImage image = renderMetafile(*metafile, shown);
  // The folder is made after the drawing, so a failed drawing creates none.
  if (image.isNull() || !QDir().mkpath(QFileInfo(target).absolutePath())) return false;
  return TGraphic::fromImage(image, GraphicKind::Png).saveToFile(target);
}
