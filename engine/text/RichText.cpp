/*
 * Turns UTF-8 text into a list of styled entries, one per UTF-16 unit, so that an index in the
 * result is also an index in the assigned text. Parse decodes the bytes to code points, collects
 * well-formed tags through ParseTag, pairs openers with closers on a stack, then walks the code
 * points again and emits each with the style of the tags open around it. The code points,
 * candidates and stack live in the parser, so their memory is reused from one call to the next.
 */
#include "engine/text/RichText.h"

#include "engine/text/Utf.h"

namespace engine {

namespace {

// Takes either case and returns -1 for anything but a hex digit, which ParseTag uses to reject the
// tag.
int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// True when cps[b, e) spells word exactly.
bool Spells(const std::vector<char32_t>& cps, uint32_t b, uint32_t e, std::string_view word) {
  // The length test comes first, so the loop can't read past e.
  if (e - b != word.size()) return false;
  for (uint32_t k = 0; k < word.size(); ++k)
    if (cps[b + k] != static_cast<unsigned char>(word[k])) return false;
  return true;
}

}  // namespace

bool RichTextParser::ParseTag(uint32_t begin, uint32_t end, Candidate& c) const {
  // cps_[begin] == '<', cps_[end - 1] == '>'
  uint32_t b = begin + 1, e = end - 1;
  c.begin = begin;
  c.end = end;
  // The b < e test covers "<>", where there is nothing between the brackets to look at.
  c.closing = b < e && cps_[b] == '/';
  if (c.closing) {
    ++b;
    if (Spells(cps_, b, e, "b"))
      c.type = kBold;
    else if (Spells(cps_, b, e, "i"))
      c.type = kItalic;
    else if (Spells(cps_, b, e, "color"))
      c.type = kColor;
    else if (Spells(cps_, b, e, "size"))
      c.type = kSize;
    else
      return false;
    return true;
  }
  if (Spells(cps_, b, e, "b")) {
    c.type = kBold;
    return true;
  }
  if (Spells(cps_, b, e, "i")) {
    c.type = kItalic;
    return true;
  }
  // The length test must precede Spells, which reads the seven code points from b on without
  // knowing where the tag ends.
  if (e - b > 6 && Spells(cps_, b, b + 7, "color=#")) {
    const uint32_t n = e - (b + 7);
    if (n != 6 && n != 8) return false;
    // With six digits the last two entries stay 15, so alpha is 255: "FF8000" gives 255, 128, 0,
    // 255.
    int v[8] = {15, 15, 15, 15, 15, 15, 15, 15};
    for (uint32_t k = 0; k < n; ++k) {
      v[k] = HexValue(cps_[b + 7 + k]);
      if (v[k] < 0) return false;
    }
    c.type = kColor;
    c.color = Color::FromRGBA8(
        static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
        static_cast<uint8_t>(v[4] * 16 + v[5]), static_cast<uint8_t>(v[6] * 16 + v[7]));
    return true;
  }
  if (e - b > 5 && Spells(cps_, b, b + 5, "size=")) {
    float value = 0;
    bool digits = false;
    for (uint32_t k = b + 5; k < e; ++k) {
      const char32_t ch = cps_[k];
      if (ch < '0' || ch > '9') return false;
      value = value * 10 + static_cast<float>(ch - '0');
      digits = true;
      // Sizes are whole numbers from 1 to 1000. Stopping here also keeps a long run of digits from
      // growing the value further.
      if (value > 1000) return false;
    }
    if (!digits || value <= 0) return false;
    c.type = kSize;
    c.size = value;
    return true;
  }
  return false;
}

void RichTextParser::Parse(std::string_view text, bool rich, std::vector<RichChar>& out) {
  out.clear();
  cps_.clear();
  cps_.reserve(text.size());  // never more code points than bytes
  for (size_t i = 0; i < text.size();) cps_.push_back(Utf::Next(text, i));

  candidates_.clear();
  if (rich) {
    // A tag takes at least three characters ("<b>"): room for as many as the text can hold, so
    // a later text of no more characters parses in these buffers.
    candidates_.reserve(cps_.size() / 3 + 1);
    stack_.reserve(cps_.size() / 3 + 1);
    for (uint32_t i = 0; i < cps_.size(); ++i) {
      if (cps_[i] != '<') continue;
      uint32_t j = i + 1;
      while (j < cps_.size() && cps_[j] != '>' && cps_[j] != '<') ++j;
      if (j >= cps_.size()) break;
      if (cps_[j] == '<') {  // "<<b>": the inner '<' may start a tag
        // The loop's ++i then lands on the inner '<' itself.
        i = j - 1;
        continue;
      }
      Candidate c;
      if (ParseTag(i, j + 1, c)) candidates_.push_back(c);
      i = j;
    }
    // Balance: a closing tag matches the innermost open tag of its type; opening tags skipped
    // over by it, and anything left open, stay plain text.
    stack_.clear();
    // Cutting the stack at the match drops the openers above it, so matched pairs always nest. In
    // "<b><i></b></i>" only the b pair matches; both i tags stay text.
    for (uint32_t k = 0; k < candidates_.size(); ++k) {
      Candidate& c = candidates_[k];
      if (!c.closing) {
        stack_.push_back(k);
        continue;
      }
      for (size_t s = stack_.size(); s-- > 0;) {
        if (candidates_[stack_[s]].type == c.type) {
          candidates_[stack_[s]].matched = true;
          c.matched = true;
          stack_.resize(s);
          break;
        }
      }
    }
  }

  // Emit with the style of the open matched tags; the stack holds open candidate indices.
  stack_.clear();
  size_t next = 0;
  RichChar style;
  // Rebuilds the style from outermost to innermost tag, so the inner colour or size wins and
  // closing it brings back the outer one.
  auto restyle = [&] {
    style = RichChar{};
    for (uint32_t idx : stack_) {
      const Candidate& c = candidates_[idx];
      switch (c.type) {
        case kBold:
          style.bold = true;
          break;
        case kItalic:
          style.italic = true;
          break;
        case kColor:
          style.hasColor = true;
          style.color = c.color;
          break;
        case kSize:
          style.size = c.size;
          break;
      }
    }
  };
  for (uint32_t i = 0; i < cps_.size();) {
    while (next < candidates_.size() && (!candidates_[next].matched || candidates_[next].begin < i))
      ++next;
    if (next < candidates_.size() && candidates_[next].begin == i) {
      const Candidate& c = candidates_[next];
      // A matched tag is pure ASCII, so one entry per code point keeps the indices right.
      for (uint32_t k = c.begin; k < c.end; ++k) {
        RichChar t;
        t.cp = cps_[k];
        t.kind = RichChar::kTag;
        out.push_back(t);
      }
      if (c.closing) {
        for (size_t s = stack_.size(); s-- > 0;)
          if (candidates_[stack_[s]].type == c.type) {
            stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(s));
            break;
          }
      } else {
        stack_.push_back(static_cast<uint32_t>(next));
      }
      restyle();
      i = c.end;
      ++next;
      continue;
    }
    RichChar ch = style;
    ch.cp = cps_[i];
    ch.kind = RichChar::kChar;
    out.push_back(ch);
    // Such a character is a surrogate pair in UTF-16, hence the second entry.
    if (cps_[i] >= 0x10000) {
      RichChar cont = style;
      cont.cp = 0;
      cont.kind = RichChar::kContinuation;
      out.push_back(cont);
    }
    ++i;
  }
}

}  // namespace engine
