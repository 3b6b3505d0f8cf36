/*
 * Finds a control's frame set by climbing its QObject parents, and posts links to the frame set's
 * object as messages.
 */
#include "editor/frame_set_services.h"

#include "document/document_object.h"
#include "editor/private_messages.h"

#include <QObject>

void FrameSetServices::PostLink(QObject* source, TAEHoggetto* target, QObject* keeper) {
  postPrivateMessage(FrameSetObject(), ACM_DOLINK, objectParam(target, keeper), controlParam(source));
}

std::unique_ptr<TAEHoggetto> FrameSetNotifications::ImageFromClip(QObject* box) {
  (void)box;
  return nullptr;
}

FrameSetServices* FrameSetOfParents(const QObject* object) {
  for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent()) {
    // The nearest provider ends the search even when it answers nullptr; those further out are not
    // asked.
    if (auto* provider = dynamic_cast<FrameSetProvider*>(p)) return provider->GetFrameSet();
  }
  return nullptr;
}
