#pragma once
#include <functional>
#include <string>

namespace screens {

// Replacing the own avatar with a picked picture (JPEG bytes): the picture
// goes to the account's "File" folder under "<UUID>_<time>.jpg", and a copy
// to the avatar folder under the name the avatar cache looks up for the new
// avatar name "KvxWeb://Faces/{<UUID>_<time>}.jpg" (another UUID and a fresh
// time); then "UPF" uploads it, and as it leaves the own record takes the
// new name, so every view of the own avatar shows it. A second change waits
// until the first one's upload has been answered. Only while online:
// offline nothing changes. A refused upload ("ERR" naming "UPF"), no reply
// within the time-out, or a connection that ends first puts back the name
// the upload replaced and removes the copy; an upload the server takes after
// its time-out asks for the own record again, which names the avatar the
// server holds.
class AvatarReplacement {
 public:
  enum class Start { Sent, Offline, NoAccountFolder, NotWritten };
  // Told once, with whether the server took the picture.
  using Done = std::function<void(bool accepted)>;

  static constexpr const char* kServerNamePrefix = "KvxWeb://Faces/";

  // The local file's name ("%@_%@.jpg") and the server's ("{%@_%@}.jpg").
  static std::string localFileName(const std::string& uuid, const std::string& time);
  static std::string serverFileName(const std::string& uuid, const std::string& time);

  // Uses the composition root's managers through their accessors.
  static Start replace(std::string jpegBytes, Done done);
};

}  // namespace screens
