#pragma once
// A private copy of a document for the reference scans that run in threads of
// their own (the album clean-up's usage search, the link exploration of the
// searches window), and the exploration's two scans over it.
//
// The copy is taken on the GUI thread and holds, at the same slots, what
// TAEHoggetto::UsesRef and TAEHoggetto::CollectLinkedRefs read: every object's
// record and attribute block, the content of the kinds whose references live
// in a data block (page markup, table pictures, prototype files and
// definitions, prototype items' properties), and the header. A slot without
// an object holds an empty, deleted one, so every later object keeps its
// index and every reference resolves as it does in the document. Nothing
// changes the copy once it is taken: threads only read it, and its owner frees
// it on the GUI thread after they are joined.

#include "document/document_access.h"
#include "document/object_kinds.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TAEHset;

aeh::DocumentHandle TakeReferenceSnapshot(const TAEHset& document);

// The live pages that refer to the page (UsesRef not 0), in slot order (the
// page itself when it refers to itself). stopped is asked before each page
// and ends the scan; every batchSize pages found go to deliver, and what was
// found since the last batch goes there at the end, also after a stop.
void FindPagesReferringTo(const TAEHset& document, ObjectRef page, std::size_t batchSize,
                          const std::function<bool()>& stopped,
                          const std::function<void(std::vector<ObjectRef>&& batch)>& deliver);

// Where the page leads (CollectLinkedRefs): the pages, internet links and
// file links its text, its objects and its settings reach, each once; empty
// for anything but a live page.
std::vector<ObjectRef> PageLinkTargets(const TAEHset& document, ObjectRef page);
