/*
 * Stores and reads the three per-object values as dynamic properties under their fixed keys. Reads
 * convert to a map or a list, so a missing property gives an empty one; hasCustomInfo tells a
 * never-set info from an empty one.
 */
#include "ui/CustomObject.h"

namespace ui {

void setCustomObject(QObject* owner, const QVariant& value) { owner->setProperty(kCustomObjectKey, value); }
QVariant customObject(const QObject* owner) { return owner->property(kCustomObjectKey); }

void setCustomInfo(QObject* owner, const QVariantMap& info) { owner->setProperty(kCustomInfoKey, info); }
QVariantMap customInfo(const QObject* owner) { return owner->property(kCustomInfoKey).toMap(); }
bool hasCustomInfo(const QObject* owner) { return owner->property(kCustomInfoKey).isValid(); }

void setCustomArray(QObject* owner, const QVariantList& array) { owner->setProperty(kCustomArrayKey, array); }
QVariantList customArray(const QObject* owner) { return owner->property(kCustomArrayKey).toList(); }

}  // namespace ui
