#include "document/object_views.h"

namespace {
VisualFactory& visualFactory() { static VisualFactory f; return f; }
PrintualFactory& printualFactory() { static PrintualFactory f; return f; }
} // namespace

void SetVisualFactory(VisualFactory factory) { visualFactory() = std::move(factory); }
void SetPrintualFactory(PrintualFactory factory) { printualFactory() = std::move(factory); }
const VisualFactory& CurrentVisualFactory() { return visualFactory(); }
const PrintualFactory& CurrentPrintualFactory() { return printualFactory(); }
