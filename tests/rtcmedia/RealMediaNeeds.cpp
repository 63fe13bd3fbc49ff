#include "RealMediaNeeds.h"

#include <gst/gst.h>

#include <fstream>
#include <mutex>

#include "TestNetwork.h"

namespace rtcmediatest {

namespace {

// The listed elements this machine's GStreamer cannot make.
std::string missingElements() {
  std::ifstream list(KVX_REALMEDIA_ELEMENTS);
  if (!list) return std::string("the element list ") + KVX_REALMEDIA_ELEMENTS + " cannot be read";
  gst_init(nullptr, nullptr);
  std::string missing;
  for (std::string name; std::getline(list, name);) {
    if (name.empty() || name.front() == '#') continue;
    GstElementFactory* factory = gst_element_factory_find(name.c_str());
    if (factory) {
      gst_object_unref(factory);
      continue;
    }
    missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing.empty() ? std::string() : "GStreamer elements missing: " + missing;
}

}  // namespace

std::string realMediaMissing() {
  // The registry is read once per process.
  static std::once_flag once;
  static std::string elements;
  std::call_once(once, [] { elements = missingElements(); });
  std::string why = testNetwork().ready ? std::string() : testNetwork().why;
  if (!elements.empty()) why += (why.empty() ? "" : "; ") + elements;
  return why;
}

}  // namespace rtcmediatest
