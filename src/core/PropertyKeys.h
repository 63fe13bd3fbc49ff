#pragma once

// Names of command properties as they stand on the wire (received names are
// lower-cased). One table for the whole client: add new names here.
namespace core::props {

inline constexpr char kContentLength[] = "content-length";
inline constexpr char kMethod[] = "method";            // "ERR": the verb of the failed request
inline constexpr char kAenflag[] = "aenflag";          // "37": subject and body enciphered
inline constexpr char kAenmap[] = "aenmap";            // the enciphered content key
inline constexpr char kEncSubject[] = "*subject";      // the enciphered subject
inline constexpr char kSubject[] = "subject";
inline constexpr char kPlatform[] = "platform";      // the client kind: "4" for this client

}  // namespace core::props
