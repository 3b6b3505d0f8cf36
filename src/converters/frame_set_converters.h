#pragma once
// The converters a frame set's text boxes copy and paste through: a fresh
// plain-text or RTF converter for each transfer, linked to the document and
// the page of the box. RTF is written on copy and read on paste by the RTF
// converter (the paste takes RTF before plain text).

#include "editor/text_converter.h"

TextConverters FrameSetConverters();
