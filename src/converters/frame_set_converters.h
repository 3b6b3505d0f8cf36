#pragma once
// The converters a frame set's text boxes copy and paste through: a fresh
// plain-text or RTF converter for each transfer, linked to the document and
// the page of the box. RTF is offered on copy only until an RTF reader
// exists (the reader factory stays empty).

#include "editor/text_converter.h"

TextConverters FrameSetConverters();
