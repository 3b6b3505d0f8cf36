#pragma once
// The free-placed objects of a page: a page text begins with one paragraph
// per object, "<Z S0 f0 >" followed by the object's embed marker, before the
// page's own paragraphs. The page view keeps the objects in z-order (the first
// backmost); these two functions read and write those leading paragraphs.

#include <QBuffer>
#include <vector>

class ParagraphBox;
class TAEHoggetto;

// The head that marks a free-placed object's paragraph.
inline constexpr char FreeObjectHead[] = "<Z S0 f0 >";

// Reads the leading free-object paragraphs from the stream's position through
// the box (which resolves the markers) and appends each object found to
// objects, once. The stream is left at the first paragraph of the page's own
// text.
void ReadFreeObjectParagraphs(QBuffer& stream, ParagraphBox& box, std::vector<TAEHoggetto*>& objects);
// Writes one free-object paragraph per object, in list order.
void WriteFreeObjectParagraphs(QIODevice& stream, const std::vector<TAEHoggetto*>& objects);
