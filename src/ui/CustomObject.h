#pragma once
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace ui {

// Three values any object can carry (the platform's associated objects),
// kept as dynamic properties of the object. Setting one sends the object a
// QDynamicPropertyChangeEvent naming its key ("customObjectKey" for the
// first), which is how observers learn of the change. Plain values are held
// by the object; a QObject pointer stored here is not owned by it (its Qt
// parent owns it). A value never set reads as an invalid QVariant / empty.
inline constexpr const char* kCustomObjectKey = "customObjectKey";
inline constexpr const char* kCustomInfoKey = "customInfoKey";
inline constexpr const char* kCustomArrayKey = "customArrayKey";

void setCustomObject(QObject* owner, const QVariant& value);
QVariant customObject(const QObject* owner);
template <typename T>
T* customObjectAs(const QObject* owner) {
  return qobject_cast<T*>(customObject(owner).value<QObject*>());
}

void setCustomInfo(QObject* owner, const QVariantMap& info);
QVariantMap customInfo(const QObject* owner);
bool hasCustomInfo(const QObject* owner);

void setCustomArray(QObject* owner, const QVariantList& array);
QVariantList customArray(const QObject* owner);

}  // namespace ui
