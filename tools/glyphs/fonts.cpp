// The training font list: a fixed order of faces from the four Debian font
// packages, each tagged with its design so that one design can be held out.
// IPA and IPAex share their kanji designs, so they share a tag.
#include "tools/glyphs/glyphs.h"

#include <algorithm>
#include <sys/stat.h>

namespace zokglyphs {
namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char kFontRoot[] = "/usr/share/fonts/opentype/";

}  // namespace

const std::vector<FontFace>& TrainingFonts() {
  static const std::vector<FontFace> faces = [] {
    const std::vector<FontFace> all = {
        {std::string(kFontRoot) + "ipafont-gothic/ipag.ttf", 0, "IPAGothic", "ipa-gothic",
         "fonts-ipafont-gothic", false},
        {std::string(kFontRoot) + "ipafont-mincho/ipam.ttf", 0, "IPAMincho", "ipa-mincho",
         "fonts-ipafont-mincho", false},
        {std::string(kFontRoot) + "ipaexfont-gothic/ipaexg.ttf", 0, "IPAexGothic", "ipa-gothic",
         "fonts-ipaexfont-gothic", false},
        {std::string(kFontRoot) + "ipaexfont-mincho/ipaexm.ttf", 0, "IPAexMincho", "ipa-mincho",
         "fonts-ipaexfont-mincho", false},
        {std::string(kFontRoot) + "noto/NotoSansCJK-Regular.ttc", 0, "Noto Sans CJK JP",
         "noto-sans", "fonts-noto-cjk", false},
        {std::string(kFontRoot) + "noto/NotoSansCJK-Bold.ttc", 0, "Noto Sans CJK JP",
         "noto-sans", "fonts-noto-cjk", true},
        {std::string(kFontRoot) + "noto/NotoSerifCJK-Regular.ttc", 0, "Noto Serif CJK JP",
         "noto-serif", "fonts-noto-cjk", false},
        {std::string(kFontRoot) + "noto/NotoSerifCJK-Bold.ttc", 0, "Noto Serif CJK JP",
         "noto-serif", "fonts-noto-cjk", true},
    };
    std::vector<FontFace> present;
    for (const FontFace& f : all) {
      if (FileExists(f.path)) present.push_back(f);
    }
    return present;
  }();
  return faces;
}

std::vector<FontFace> FontsExcept(const std::vector<std::string>& heldOut) {
  std::vector<FontFace> out;
  for (const FontFace& f : TrainingFonts()) {
    if (std::find(heldOut.begin(), heldOut.end(), f.design) == heldOut.end()) out.push_back(f);
  }
  return out;
}

std::vector<FontFace> FontsOf(const std::vector<std::string>& designs) {
  std::vector<FontFace> out;
  for (const FontFace& f : TrainingFonts()) {
    if (std::find(designs.begin(), designs.end(), f.design) != designs.end()) out.push_back(f);
  }
  return out;
}

}  // namespace zokglyphs
