/*
 * Defines a GstDevice subclass that builds its element from a stored launch description, and a
 * monitor whose device list is guarded by a mutex. Tests build devices with makeTestDevice and
 * pass them to plugIn, which keeps the reference and posts device-added on the monitor's own bus.
 * unplug takes a device off the list, posts device-removed and drops that reference. start()
 * blocks on a condition variable until open() sets the flag, so a caller's first listing can be
 * held back. The destructor releases every device still listed, then the bus.
 */
#include "TestDeviceMonitor.h"

#include <algorithm>

#include "platform/gst/GstPipeline.h"

namespace {

struct KvxTestDevice {
  GstDevice parent;
  gchar* element;
};
struct KvxTestDeviceClass {
  GstDeviceClass parent_class;
};

G_DEFINE_TYPE(KvxTestDevice, kvx_test_device, GST_TYPE_DEVICE)

GstElement* createElement(GstDevice* device, const gchar* name) {
  auto* self = reinterpret_cast<KvxTestDevice*>(device);
  // An unset or empty description gives no element, so opening a device made without one yields
  // null.
  if (!self->element || !*self->element) return nullptr;
  GError* error = nullptr;
  // TRUE ghosts the bin's unlinked pads, so the description's free source pad becomes the bin's
  // output.
  GstElement* bin = gst_parse_bin_from_description(self->element, TRUE, &error);
  if (error) g_error_free(error);
  // The bin keeps its generated name when the caller passes none.
  if (bin && name) gst_object_set_name(GST_OBJECT(bin), name);
  return bin;
}

void finalize(GObject* object) {
  // Frees the g_strdup'd description before chaining to GstDevice's own finalize.
  g_free(reinterpret_cast<KvxTestDevice*>(object)->element);
  G_OBJECT_CLASS(kvx_test_device_parent_class)->finalize(object);
}

void kvx_test_device_class_init(KvxTestDeviceClass* klass) {
  GST_DEVICE_CLASS(klass)->create_element = createElement;
  G_OBJECT_CLASS(klass)->finalize = finalize;
}

void kvx_test_device_init(KvxTestDevice* self) { self->element = nullptr; }

}  // namespace

namespace gstmediatest {

GstDevice* makeTestDevice(const std::string& deviceClass, const std::string& name, GstStructure* properties,
                          const std::string& element) {
  platform::gst::ensureInitialized();
  auto* device = static_cast<KvxTestDevice*>(g_object_new(kvx_test_device_get_type(), "display-name", name.c_str(),
                                                          "device-class", deviceClass.c_str(), "properties",
                                                          properties, nullptr));
  // makeTestDevice takes ownership of the caller's structure and frees it here.
  if (properties) gst_structure_free(properties);
  device->element = g_strdup(element.c_str());
  return GST_DEVICE(device);
}

// The comma expression makes GStreamer ready before gst_bus_new runs in the member initializer.
TestDeviceMonitor::TestDeviceMonitor(bool open) : bus_((platform::gst::ensureInitialized(), gst_bus_new())), open_(open) {}

TestDeviceMonitor::~TestDeviceMonitor() {
  // Each device still listed holds the reference that plugIn took.
  for (GstDevice* device : devices_) gst_object_unref(device);
  gst_object_unref(bus_);
}

bool TestDeviceMonitor::start() {
  std::unique_lock lock(mutex_);
  // The predicate returns at once if open() already ran, and guards against spurious wakeups.
  opened_.wait(lock, [this] { return open_; });
  return true;
}

void TestDeviceMonitor::open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

GList* TestDeviceMonitor::devices() {
  std::lock_guard lock(mutex_);
  GList* list = nullptr;
  // Each device in the list gets its own reference, so the caller owns both the list and those
  // references; order follows plug-in order.
  for (GstDevice* device : devices_) list = g_list_append(list, gst_object_ref(device));
  return list;
}

void TestDeviceMonitor::plugIn(GstDevice* device) {
  {
    std::lock_guard lock(mutex_);
    devices_.push_back(device);
  }
  // The message is posted after the lock is released, so a handler that calls devices() already
  // sees the new device.
  gst_bus_post(bus_, gst_message_new_device_added(nullptr, device));
}

void TestDeviceMonitor::unplug(GstDevice* device) {
  {
    std::lock_guard lock(mutex_);
    auto found = std::find(devices_.begin(), devices_.end(), device);
    // Unplugging a device that is not listed does nothing, and its reference is left alone.
    if (found == devices_.end()) return;
    devices_.erase(found);
  }
  // The message holds the device while it travels.
  gst_bus_post(bus_, gst_message_new_device_removed(nullptr, device));
  // Drops the reference that plugIn took.
  gst_object_unref(device);
}

}  // namespace gstmediatest
