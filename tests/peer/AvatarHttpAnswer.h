#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace peer {

// The messaging server's HTTP side on its own port: the client fetches a
// person's avatar "KvxWeb://Faces/<name>" as GET "/Faces/<name>" (escaped)
// from the messaging server's address and port.

// Whether the bytes a connection opened with are an HTTP request rather
// than the messaging protocol (a command line never starts "GET ").
bool opensHttpRequest(std::string_view bytes);
// The end of a request's head ("\r\n\r\n" included) in the bytes read so
// far; npos while it has not all come.
std::size_t httpHeadEnd(std::string_view bytes);
// The whole answer to a request head: "200" with the avatar uploaded under
// that name (`faces`, by file name), "404" for any other path or name,
// "405" for any other method. The connection closes after it.
std::string avatarHttpAnswer(std::string_view requestHead, const std::map<std::string, std::string>& faces);

}  // namespace peer
