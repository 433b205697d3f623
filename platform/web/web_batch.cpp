// SPDX-License-Identifier: MIT
#include "platform/web/web_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/core/core.h"
#include "platform/web/web_surface.h"

namespace pm::web {

namespace {

// The focus mark's colour, black, as the canvas takes its bytes (R, G, B,
// A in memory).
constexpr std::uint32_t kMarkRgba = 0xFF000000u;

// JSON appended to one text. A key or an item puts its comma where one is
// due; the steps stay out of line, which keeps the WebAssembly small.
class Json {
 public:
  // Holds only a reference to the text and no state of its own, so several writers can take turns
  // on one string, as Write, Window and Paint do.
  explicit Json(std::string& out) : out_(out) {}

  // Puts no comma, so it suits a value that directly follows its key, as null does in Spoken.
  [[gnu::noinline]] Json& Raw(std::string_view s) {
    out_.append(s);
    return *this;
  }
  // The name goes out unescaped, so it must hold no quote, backslash or control character.
  [[gnu::noinline]] Json& Key(std::string_view name) {
    Comma();
    out_.push_back('"');
    out_.append(name);
    out_.append("\":");
    return *this;
  }
  [[gnu::noinline]] Json& Open(char bracket) {
    Comma();
    out_.push_back(bracket);
    return *this;
  }
  Json& Close(char bracket) {
    out_.push_back(bracket);
    return *this;
  }
  [[gnu::noinline]] Json& String(std::string_view s) {
    Comma();
    out_.push_back('"');
    for (const char c : s) {
      // Where char is signed, a byte above 0x7F would compare as negative and be taken for a
      // control character.
      const auto b = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_.push_back('\\');
        out_.push_back(c);
      } else if (b < 0x20) {
        constexpr char kHex[] = "0123456789abcdef";
        out_.append("\\u00");
        out_.push_back(kHex[b >> 4]);
        out_.push_back(kHex[b & 15]);
      } else {
        out_.push_back(c);
      }
    }
    out_.push_back('"');
    return *this;
  }
  [[gnu::noinline]] Json& Number(long long n) {
    Comma();
    // Digits are filled in from the end; the longest value, the least long long, takes 20
    // characters with its sign.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negating in unsigned arithmetic also works for the least long long, whose positive
    // counterpart does not fit the signed type.
    unsigned long long u =
        n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The body runs once even for zero, which gives "0" rather than nothing.
    do {
      *--p = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (n < 0) *--p = '-';
    out_.append(p, static_cast<std::size_t>(end - p));
    return *this;
  }
  [[gnu::noinline]] Json& Double(double d) {
    // JSON has no infinity or NaN, so these become 0. The return comes before Comma() because
    // Number puts its own; two calls would write two commas.
    if (!std::isfinite(d)) return Number(0);
    Comma();
    // Seventeen significant digits bring the same double back when read. The longest such text has
    // 24 characters, so it fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", d);
    // Whatever point the C library's locale has, JSON's is a point.
    for (char* c = text; *c; ++c)
      if (*c == ',') *c = '.';
    out_.append(text);
    return *this;
  }
  [[gnu::noinline]] Json& Bool(bool b) {
    Comma();
    out_.append(b ? "true" : "false");
    return *this;
  }

 private:
  // After a value, before the next: a comma; after an opening bracket or a
  // key, none.
  void Comma() {
    // back() must not be called on an empty string.
    if (out_.empty()) return;
    // The last character alone decides. A string value that ends in a bracket or colon can't
    // mislead this, since its closing quote comes after it.
    const char last = out_.back();
    if (last != '{' && last != '[' && last != ':') out_.push_back(',');
  }
  std::string& out_;
};

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Frame:
      return "frame";
    case WindowKind::Dialog:
      return "dialog";
    case WindowKind::Painted:
      return "painted";
    case WindowKind::PushButton:
      return "button";
    case WindowKind::CheckBox:
      return "checkbox";
    case WindowKind::StaticText:
      return "text";
    case WindowKind::GroupBox:
      return "group";
    case WindowKind::ScrollBar:
      return "scrollbar";
  }
  return "";
}

// The same enum serves both axes: `across` picks the horizontal words, and whatever is neither
// Center nor End falls to left or top.
const char* AlignName(Align a, bool across) {
  if (a == Align::Center) return "center";
  if (a == Align::End) return across ? "right" : "bottom";
  return across ? "left" : "top";
}

void Modal(Json& j, const char* key, const std::vector<ModalChange>& changes) {
  j.Key(key).Open('[');
  for (const ModalChange& m : changes) {
    j.Open('{');
    j.Key("dialog").Number(m.dialog);
    j.Key("modal").Bool(m.modal);
    j.Key("alert").Bool(m.alert);
    j.Close('}');
  }
  j.Close(']');
}

// Adds its keys to whichever object is open, so the caller must have opened one; a window and a
// menu row both use it.
void Text(Json& j, const ShownText& t) {
  j.Key("text").String(t.text);
  j.Key("mnemonic").Number(t.mnemonic);
}

void Created(Json& j, const WindowChange& c) {
  j.Key("created").Bool(true);
  j.Key("kind").String(KindName(c.kind));
  j.Key("top").Bool(c.topLevel);
  j.Key("parent").Number(c.parent);
  j.Key("owner").Number(c.owner);
  j.Key("client").Bool(c.client);
  if (c.topLevel) {
    const FrameParts& f = c.frame;
    j.Key("frame").Open('{');
    j.Key("titleBar").Bool(f.titleBar);
    j.Key("closeButton").Bool(f.closeButton);
    j.Key("minimiseButton").Bool(f.minimiseButton);
    j.Key("maximiseButton").Bool(f.maximiseButton);
    j.Key("sizeBorder").Bool(f.sizeBorder);
    j.Key("dialogBorder").Bool(f.dialogBorder);
    j.Key("shellSized").Bool(f.shellSized);
    j.Close('}');
  }
  j.Key("align").String(AlignName(c.align, true));
  j.Key("valign").String(AlignName(c.verticalAlign, false));
  j.Key("background").Number(c.background);
  // Without menu rows the key is left out altogether, not written as an empty array.
  if (c.menu.empty()) return;
  j.Key("menu").Open('[');
  // The rows stay one flat array in their given order; depth is carried by the level number, not
  // by nested JSON.
  for (const MenuRow& row : c.menu) {
    j.Open('{');
    j.Key("level").Number(row.level);
    j.Key("id").Number(row.id);
    Text(j, row.text);
    j.Key("key").String(row.key);
    j.Key("name").String(row.name);
    j.Key("separator").Bool(row.separator);
    j.Key("submenu").Bool(row.submenu);
    j.Key("disabled").Bool(row.disabled);
    j.Close('}');
  }
  j.Close(']');
}

void State(Json& j, const ControlState& s) {
  j.Key("state").Open('{');
  j.Key("default").Bool(s.isDefault);
  j.Key("checked").Bool(s.checked);
  j.Key("pos").Number(s.pos);
  j.Key("first").Number(s.first);
  j.Key("last").Number(s.last);
  j.Key("thumb").Double(s.thumb);
  j.Key("focusMark").Bool(s.focusMark);
  j.Close('}');
}

void Spoken(Json& j, const core::AccessibleText& t) {
  j.Open('{');
  j.Key("hwnd").Number(t.hwnd);
  j.Key("name").String(t.name);
  j.Key("description").String(t.description);
  j.Key("value").String(t.value);
  j.Key("live").Bool(t.live);
  // The key is written first and both branches supply its value, an object or null, so the key is
  // present either way.
  j.Key("range");
  if (t.range.present()) {
    j.Open('{');
    j.Key("now").Double(t.range.value);
    j.Key("minimum").Double(t.range.minimum);
    j.Key("maximum").Double(t.range.maximum);
    j.Close('}');
  } else {
    j.Raw("null");
  }
  j.Key("announcement").String(t.announcement);
  j.Close('}');
}

}  // namespace

// The returned text and the pixel addresses in it refer to this object's own buffers, so both must
// be used before the next call, which overwrites them.
const std::string& PageBatch::Write(const Changes& changes) {
  out_.clear();
  // Starts again at the first pixel buffer; the buffers themselves stay allocated for reuse.
  painted_ = 0;
  // Done before the windows are written, so that a handle which is both destroyed and listed again
  // in one batch starts without its old mark.
  for (const HWND h : changes.destroyed) std::erase(marked_, h);
  Json j(out_);
  j.Open('{');
  j.Key("modalEnded").Open('[');
  for (const ModalChange& m : changes.modalEnded) j.Number(m.dialog);
  j.Close(']');
  j.Key("destroyed").Open('[');
  for (const HWND h : changes.destroyed) j.Number(h);
  j.Close(']');
  j.Key("windows").Open('[');
  for (const WindowChange& c : changes.windows) Window(c);
  j.Close(']');
  // A missing key means the focus did not change; a change to no window still writes it.
  if (changes.focusChanged) j.Key("focus").Number(changes.focus);
  if (changes.activate != NULLHANDLE) j.Key("activate").Number(changes.activate);
  Modal(j, "modal", changes.modal);
  j.Key("texts").Open('[');
  for (const core::AccessibleText& t : changes.texts) Spoken(j, t);
  j.Close(']');
  j.Close('}');
  return out_;
}

// Marks outlast a batch, so a window painted later without a state change still gets its dots.
bool PageBatch::Marked(HWND hwnd) const {
  return std::find(marked_.begin(), marked_.end(), hwnd) != marked_.end();
}

// Only the parts flagged as changed are written after the handle. The object lands in the array
// Write has open.
void PageBatch::Window(const WindowChange& c) {
  Json j(out_);
  j.Open('{');
  j.Key("hwnd").Number(c.hwnd);
  if (c.created) Created(j, c);
  if (c.textChanged) Text(j, c.text);
  if (c.placeChanged) {
    j.Key("place").Open('[').Number(c.place.x).Number(c.place.y).Number(c.place.cx).Number(c.place.cy);
    j.Close(']');
    // A place without it is of a text not shrunk.
    if (c.textScale != 1.0) j.Key("textScale").Double(c.textScale);
    if (c.arranged) j.Key("arranged").Bool(true);
  }
  if (c.shownChanged) j.Key("visible").Bool(c.visible);
  if (c.enabledChanged) j.Key("disabled").Bool(c.disabled);
  if (c.stateChanged) {
    State(j, c.state);
    // The mark is brought up to date before Paint reads it below, and the test of `was` keeps a
    // handle from being listed twice.
    const bool was = Marked(c.hwnd);
    if (c.state.focusMark && !was) marked_.push_back(c.hwnd);
    if (!c.state.focusMark && was) std::erase(marked_, c.hwnd);
  }
  if (c.painted) Paint(c);
  j.Close('}');
}

void PageBatch::Paint(const WindowChange& c) {
  Json j(out_);
  j.Key("paint").Open('{');
  const Surface* s = c.surface;
  const Place& d = c.dirty;
  if (!s || d.cx <= 0 || d.cy <= 0) {
    // Sizes the canvas all the same.
    j.Key("ptr").Number(0);
    j.Key("x").Number(0).Key("y").Number(0).Key("cx").Number(0).Key("cy").Number(0);
  } else {
    // One buffer for each painted window of the batch. Growing the list leaves the earlier
    // buffers' pixels where they are, so addresses already written stay good.
    if (painted_ == pixels_.size()) pixels_.emplace_back();
    std::vector<std::uint32_t>& rgba = pixels_[painted_++];
    const auto w = static_cast<std::size_t>(d.cx), h = static_cast<std::size_t>(d.cy);
    rgba.resize(w * h);
    const auto top = static_cast<std::size_t>(d.y), cx = static_cast<std::size_t>(s->cx);
    // Source rows are a whole surface width apart, target rows only the part's width. With a
    // surface 100 wide and a part at x 10, y 5, 20 wide, row 0 goes from word 510 to 0 and row 1
    // from 610 to 20. The part must lie within the surface.
    for (std::size_t r = 0; r < h; ++r)
      SurfaceToRgba(s->pixels.data() + (top + r) * cx + static_cast<std::size_t>(d.x), rgba.data() + r * w,
                    w);
    // The focus mark's dots that fall in this part, over the picture; its
    // rows run from the top, as the part's do.
    if (Marked(c.hwnd))
      for (const POINTL& p : core::FocusMarkPixels(s->cx, s->cy))
        if (p.x >= d.x && p.x < d.x + d.cx && p.y >= d.y && p.y < d.y + d.cy)
          rgba[static_cast<std::size_t>(p.y - d.y) * w + static_cast<std::size_t>(p.x - d.x)] = kMarkRgba;
    // The pixels are not in the text, only their address in the program's memory.
    j.Key("ptr").Number(static_cast<long long>(reinterpret_cast<std::uintptr_t>(rgba.data())));
    j.Key("x").Number(d.x).Key("y").Number(d.y).Key("cx").Number(d.cx).Key("cy").Number(d.cy);
  }
  j.Key("surfaceCx").Number(c.surfaceCx).Key("surfaceCy").Number(c.surfaceCy);
  j.Close('}');
}

}  // namespace pm::web
