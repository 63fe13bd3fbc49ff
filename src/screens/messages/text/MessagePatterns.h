#pragma once

// The regular expressions of message display, in ICU syntax, in one place.

namespace screens::patterns {

// A face name: "[", letters, digits or CJK ideographs, "]". The form handed
// to every face label.
inline constexpr char16_t kFaceName[] = u"\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]";

// The rich-text builder's link patterns.
inline constexpr char16_t kWebLink[] = u"(https?|ftp|file)+://[^\\s]*";
inline constexpr char16_t kPhoneNumber[] =
    u"\\d{3}-\\d{8}|\\d{3}-\\d{7}|\\d{4}-\\d{8}|\\d{4}-\\d{7}|1+[358]+\\d{9}|\\d{8}|\\d{7}";
// The dot before the top-level domain is a real dot.
inline constexpr char16_t kEmail[] = u"\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*";

// The face label's detectors. Web addresses with a scheme or "www.", ending
// before CJK text and closing punctuation; phone numbers as the builder's,
// but never cut out of a longer run of digits; "@" names; "#" topics
// written between two "#".
inline constexpr char16_t kLabelWebAddress[] =
    u"(?:(?:https?|ftp|file)://|www\\.)[-A-Za-z0-9+&@#/%?=~_|!:,.;]*[-A-Za-z0-9+&@#/%=~_|]";
inline constexpr char16_t kLabelPhoneNumber[] =
    u"(?<!\\d)(?:\\d{3,4}-\\d{7,8}|1[358]\\d{9}|\\d{7,8})(?!\\d)";
inline constexpr char16_t kLabelMention[] = u"@[\\u4e00-\\u9fa5\\w\\-]+";
inline constexpr char16_t kLabelTopic[] = u"#[^#\\s]+#";

// The markup parser: a run of text followed by one tag or by the end.
inline constexpr char16_t kMarkupRun[] = u"(.*?)(<[^>]*+>|\\Z)";
// Attribute values inside a tag: after the name, "=" and a quote.
inline constexpr char16_t kMarkupStrokeColor[] = u"(?<=strokeColor=[\"'])(\\w+)";
inline constexpr char16_t kMarkupColor[] = u"(?<=color=[\"'])(\\w+)";
inline constexpr char16_t kMarkupFace[] = u"(?<=face=[\"'])[^\"']+";
inline constexpr char16_t kMarkupWidth[] = u"(?<=width=[\"'])[^\"']+";
inline constexpr char16_t kMarkupHeight[] = u"(?<=height=[\"'])[^\"']+";
inline constexpr char16_t kMarkupSource[] = u"(?<=src=[\"'])[^\"']+";

}  // namespace screens::patterns
