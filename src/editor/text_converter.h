#pragma once
// The converters between a text box's markup and other formats (plain text,
// RTF). They are a higher layer: the program that shows a frame set gives it
// the factories (TAEHCustomFrameSet::Converters), and every box on its pages
// reaches them through its page (BoxSettings::Converters). Another program,
// or a dialog's preview, gives its frame sets others or none.

#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
class TAEHset;
class TAEHtesto;
class TAEHoggetto;

class TextConverter {
 public:
  virtual ~TextConverter() = default;
  // Markup (ending in a 0 byte) into the converter's format.
  virtual void CopyOperation(QBuffer& markup, QIODevice& out) = 0;
  // The converter's format into markup, for raw-HTML frame sets (wrapper)
  // and with the style object index the caret paragraph uses.
  virtual void PasteOperation(QIODevice& in, QIODevice& markup, bool wrapper, int styleIndex) = 0;
  // Set by a copy before CopyOperation: the object shown at a view index of
  // the copied text's page view (the markup names embedded objects so).
  std::function<TAEHoggetto*(int index)> ViewObjects;
};

// Makes a converter for the text of a page of a document.
using TextConverterFactory = std::function<std::unique_ptr<TextConverter>(TAEHset* document, TAEHtesto* page)>;

// The converters of one frame set; an empty factory converts nothing. RTF is
// written by Rtf (copies) and read by RtfReader (pastes).
struct TextConverters {
  TextConverterFactory Text;
  TextConverterFactory Rtf;
  TextConverterFactory RtfReader;
};
