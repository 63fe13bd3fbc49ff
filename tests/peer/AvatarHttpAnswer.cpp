/*
 * Serves avatar bytes over plain HTTP on the same listening port as the messaging protocol. A
 * caller checks a connection's first bytes with opensHttpRequest and buffers until httpHeadEnd
 * finds the blank line. It then passes the head and a name-to-bytes map to avatarHttpAnswer, which
 * returns a complete response ending with "Connection: close". Only the request line is parsed;
 * other headers and any query string are ignored.
 */
#include "peer/AvatarHttpAnswer.h"

namespace peer {

namespace {

// Whatever follows this prefix, once unescaped, is looked up as a key in `faces`.
constexpr std::string_view kFacesPath = "/Faces/";

// Returns 0 to 15 for a hex digit and -1 otherwise, so the caller can reject a malformed escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes undone; a broken escape stays as it is.
std::string unescaped(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The index check requires two characters after the '%'. A '%' in either of the last two
    // positions is copied unchanged, as is "%zz".
    if (path[i] == '%' && i + 2 < path.size()) {
      const int high = hexValue(path[i + 1]), low = hexValue(path[i + 2]);
      if (high >= 0 && low >= 0) {
        // For example, "%4A" gives 4 * 16 + 10 = 74, and "Li%20Na.png" becomes "Li Na.png".
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += path[i];
  }
  return out;
}

// Content-Length is the body's byte count, so the 404 and 405 answers, which have empty bodies,
// carry "Content-Length: 0".
std::string answer(int status, const char* reason, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

bool opensHttpRequest(std::string_view bytes) { return bytes.starts_with("GET "); }

std::size_t httpHeadEnd(std::string_view bytes) {
  const std::size_t at = bytes.find("\r\n\r\n");
  // Adding 4 makes the result point past the blank line, where a body would begin; npos is passed
  // through unchanged.
  return at == std::string_view::npos ? at : at + 4;
}

std::string avatarHttpAnswer(std::string_view requestHead, const std::map<std::string, std::string>& faces) {
  // "GET <path> HTTP/1.1"
  const std::size_t firstSpace = requestHead.find(' ');
  const std::string_view method = requestHead.substr(0, firstSpace);
  if (method != "GET") return answer(405, "Method Not Allowed", "");
  const std::size_t pathStart = firstSpace + 1;
  const std::size_t pathEnd = requestHead.find_first_of(" \r\n", pathStart);
  // The path runs up to the next space, CR or LF, or to the end of the head if none follows.
  std::string_view path = requestHead.substr(pathStart, pathEnd == std::string_view::npos ? std::string_view::npos
                                                                                          : pathEnd - pathStart);
  // Drops any query, so "/Faces/a.png?x=1" looks up "a.png".
  path = path.substr(0, path.find('?'));
  if (!path.starts_with(kFacesPath)) return answer(404, "Not Found", "");
  auto face = faces.find(unescaped(path.substr(kFacesPath.size())));
  if (face == faces.end()) return answer(404, "Not Found", "");
  return answer(200, "OK", face->second);
}

}  // namespace peer
