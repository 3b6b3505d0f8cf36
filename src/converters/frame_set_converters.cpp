/*
 * Supplies the factories for text, RTF writing and RTF reading.
 */
#include "converters/frame_set_converters.h"

#include "converters/rtf_writer.h"
#include "converters/text_converter.h"

namespace {

// Each call makes a new converter owned by the caller. The document and page are held as plain
// pointers, so both must outlive it.
template <class Converter>
TextConverterFactory factoryOf() {
  return [](TAEHset* document, TAEHtesto* page) -> std::unique_ptr<TextConverter> {
    auto converter = std::make_unique<Converter>();
    converter->LinkedAEHset = document;
    converter->FPage = page;
    return converter;
  };
}

} // namespace

TextConverters FrameSetConverters() {
  TextConverters converters;
  converters.Text = factoryOf<TAEHtoTxt>();
  converters.Rtf = factoryOf<TAEHtortf>();
  converters.RtfReader = factoryOf<TAEHtortf>();
  return converters;
}
