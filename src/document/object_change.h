#pragma once
// What a dialog hands back for an object is applied by one function of the
// document, as one step that undo puts back whole: the object's view (when
// the object is shown) records the step before the change and shows the
// object again after it. An object not yet inserted takes the change alone:
// inserting it is a step of its own.

#include <QByteArray>
#include <functional>
#include <optional>

class TAEHoggetto;

void ChangeObject(TAEHoggetto& object, const std::function<void(TAEHoggetto&)>& change);

// The content and the HTML (attribute block) a value carries, each written
// when set.
void SetObjectBlocks(TAEHoggetto& object, const std::optional<QByteArray>& content,
                     const std::optional<QByteArray>& html);
