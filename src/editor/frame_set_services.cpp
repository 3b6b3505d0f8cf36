#include "editor/frame_set_services.h"

#include <QObject>

FrameSetServices* FrameSetOfParents(const QObject* object) {
  for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent()) {
    if (auto* provider = dynamic_cast<FrameSetProvider*>(p)) return provider->GetFrameSet();
  }
  return nullptr;
}
