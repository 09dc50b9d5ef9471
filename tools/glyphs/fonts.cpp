// The training font list: a fixed order of faces from the Debian font
// packages, each tagged with its design so that one design can be held out,
// and with the family its samples are weighed in (every weight of one Noto
// family counts as one family, so seven weights do not outweigh one face).
// IPA and IPAex share their kanji designs, so they share a tag; Konatu and
// its fixed-width twin share theirs. The faces of the first two packages
// keep the first eight places, so code that opens "the first face" or a
// face by index keeps drawing the same glyphs.
#include "tools/glyphs/glyphs.h"

#include <algorithm>
#include <sys/stat.h>

namespace zokglyphs {
namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char kOpenTypeRoot[] = "/usr/share/fonts/opentype/";
const char kTrueTypeRoot[] = "/usr/share/fonts/truetype/";
const char kNotoExtra[] = "fonts-noto-cjk-extra";

FontFace Face(const char* root, const char* file, const char* family, const char* design, const char* package,
              bool bold) {
  FontFace f;
  f.path = std::string(root) + file;
  f.faceIndex = 0;  // the JP face comes first in the Noto collections
  f.family = family;
  f.design = design;
  f.package = package;
  f.bold = bold;
  f.weightFamily = design;
  return f;
}

}  // namespace

const std::vector<FontFace>& TrainingFonts() {
  static const std::vector<FontFace> faces = [] {
    const char* const ot = kOpenTypeRoot;
    const char* const tt = kTrueTypeRoot;
    const std::vector<FontFace> all = {
        Face(ot, "ipafont-gothic/ipag.ttf", "IPAGothic", "ipa-gothic", "fonts-ipafont-gothic", false),
        Face(ot, "ipafont-mincho/ipam.ttf", "IPAMincho", "ipa-mincho", "fonts-ipafont-mincho", false),
        Face(ot, "ipaexfont-gothic/ipaexg.ttf", "IPAexGothic", "ipa-gothic", "fonts-ipaexfont-gothic", false),
        Face(ot, "ipaexfont-mincho/ipaexm.ttf", "IPAexMincho", "ipa-mincho", "fonts-ipaexfont-mincho", false),
        Face(ot, "noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", "noto-sans", "fonts-noto-cjk", false),
        Face(ot, "noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK JP", "noto-sans", "fonts-noto-cjk", true),
        Face(ot, "noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", "noto-serif", "fonts-noto-cjk", false),
        Face(ot, "noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK JP", "noto-serif", "fonts-noto-cjk", true),
        // The other weights of the two Noto families, lightest first.
        Face(ot, "noto/NotoSansCJK-Thin.ttc", "Noto Sans CJK JP Thin", "noto-sans", kNotoExtra, false),
        Face(ot, "noto/NotoSansCJK-Light.ttc", "Noto Sans CJK JP Light", "noto-sans", kNotoExtra, false),
        Face(ot, "noto/NotoSansCJK-DemiLight.ttc", "Noto Sans CJK JP DemiLight", "noto-sans", kNotoExtra, false),
        Face(ot, "noto/NotoSansCJK-Medium.ttc", "Noto Sans CJK JP Medium", "noto-sans", kNotoExtra, false),
        Face(ot, "noto/NotoSansCJK-Black.ttc", "Noto Sans CJK JP Black", "noto-sans", kNotoExtra, true),
        Face(ot, "noto/NotoSerifCJK-ExtraLight.ttc", "Noto Serif CJK JP ExtraLight", "noto-serif", kNotoExtra, false),
        Face(ot, "noto/NotoSerifCJK-Light.ttc", "Noto Serif CJK JP Light", "noto-serif", kNotoExtra, false),
        Face(ot, "noto/NotoSerifCJK-Medium.ttc", "Noto Serif CJK JP Medium", "noto-serif", kNotoExtra, false),
        Face(ot, "noto/NotoSerifCJK-SemiBold.ttc", "Noto Serif CJK JP SemiBold", "noto-serif", kNotoExtra, true),
        Face(ot, "noto/NotoSerifCJK-Black.ttc", "Noto Serif CJK JP Black", "noto-serif", kNotoExtra, true),
        Face(tt, "sawarabi-gothic/sawarabi-gothic-medium.ttf", "Sawarabi Gothic", "sawarabi-gothic",
             "fonts-sawarabi-gothic", false),
        Face(tt, "sawarabi-mincho/sawarabi-mincho-medium.ttf", "Sawarabi Mincho", "sawarabi-mincho",
             "fonts-sawarabi-mincho", false),
        Face(tt, "konatu/Konatu.ttf", "Konatu", "konatu", "fonts-konatu", false),
        Face(tt, "konatu/KonatuTohaba.ttf", "Konatu Tohaba", "konatu", "fonts-konatu", false),
        Face(tt, "ipamj/ipamjm.ttf", "IPAmjMincho", "ipamj-mincho", "fonts-ipamj-mincho", false),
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

std::vector<double> FamilyWeights(const std::vector<FontFace>& faces) {
  std::vector<double> out(faces.size(), 0.0);
  std::vector<std::string> families;
  for (const FontFace& f : faces) {
    if (std::find(families.begin(), families.end(), f.weightFamily) == families.end())
      families.push_back(f.weightFamily);
  }
  for (size_t i = 0; i < faces.size(); ++i) {
    const auto members = std::count_if(faces.begin(), faces.end(),
                                       [&](const FontFace& g) { return g.weightFamily == faces[i].weightFamily; });
    out[i] = 1.0 / (static_cast<double>(families.size()) * static_cast<double>(members));
  }
  return out;
}

}  // namespace zokglyphs
