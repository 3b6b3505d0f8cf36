#pragma once
// Picture operations of the programs: switching the transparency of a GIF and
// rewriting its file, converting any picture to a GIF or JPEG file, and the
// palette-display switch that decides how pictures are shown.

#include "foundation/graphic.h"

#include <QString>

// True when the screen has at most 8 bits per pixel. Decided once, from the
// primary screen, when the application object is made; false without a screen
// (and on every true-colour display).
extern bool LowColorDisplay;
bool screenIsLowColor();

// True while SetGifTransparency runs (in the one GUI thread): picture views
// skip their painting meanwhile.
extern bool GifRewriting;

// Sets (on) or clears the transparency of every frame of a GIF, saves the GIF
// to the file and loads it back from there. Switching on makes each frame's
// bottom-left pixel colour transparent (frames one pixel high keep their
// index). A failed save leaves the file as it was, and the GIF is then what
// the file holds. Nothing happens to a graphic that is not a GIF. True when
// the file was written.
bool SetGifTransparency(TGraphic& gif, const QString& fileName, bool on);

// Converts a graphic to a GIF (colour-reduction mode 7, mode 6 when that
// fails; a GIF source keeps its frames) or to a JPEG of the given quality
// (0 to 100; 0 is taken as 1), and writes it to the file. With transparent on,
// the GIF's first frame gets transparency with that colour index (0 to 255).
// outFileName becomes fileName. A given picture takes the saved file; on
// failure it is left as it was. Returns false, with the reason in error, when
// nothing could be written.
bool SaveGraphicAs(const TGraphic& graphic, TPicture* picture, bool asGif, QString& outFileName, int jpegQuality,
                   const QString& fileName, int transparentColorIndex, bool transparent, QString* error = nullptr);

// On a palette display a JPEG is shown through the 216-colour web palette
// (levels 0, 51, 102, 153, 204, 255). Other graphics, and every graphic on a
// true-colour display, are left alone.
void applyDisplayPalette(TGraphic& graphic);
