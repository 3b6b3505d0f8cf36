#pragma once
// How a list shows its entries: large icons, small icons, a list of names,
// or a report with columns. The file lists and the object lists share it.

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
