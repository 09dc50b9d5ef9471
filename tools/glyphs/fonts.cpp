// The training font list: a fixed order of faces from the Debian font
// packages, each tagged with its design so that one design can be held out,
// and with the family its samples are weighed in (every weight of one Noto
// family counts as one family, so seven weights do not outweigh one face).
// IPA and IPAex share their kanji designs, so they share a tag; Konatu and
// its fixed-width twin share theirs. The faces of the first two packages
// keep the first eight places, so code that opens "the first face" or a
// face by index keeps drawing the same glyphs.
//
// The Latin faces are a second list: Japanese documents set their Latin
// text in Latin typefaces, so the Latin letter, digit and ASCII mark
// categories are also drawn from them (and nothing else is). Each family
// of a package (regular and bold, and their monospaced siblings) weighs as
// one family, as the Noto weights do. The italic and oblique faces stay
// out: an italic y is a slash with a hook, and with them the slashes of
// scanned pages were read y three times as often (31 against 10 on the
// host bench's scan-like Liberation Serif pages).
#include "tools/glyphs/glyphs.h"

#include <algorithm>
#include <cctype>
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

const std::vector<FontFace>& LatinTrainingFonts() {
  static const std::vector<FontFace> faces = [] {
    struct Family {
      const char* package;
      const char* family;
      std::vector<const char*> files;  // the regular face first
    };
    const std::string tt = kTrueTypeRoot;
    const std::string ot = kOpenTypeRoot;
    const std::string tex = "/usr/share/texmf/fonts/opentype/public/";
    const std::vector<std::pair<std::string, Family>> families = {
        {tt + "dejavu/", {"fonts-dejavu-core", "dejavu-sans",
                          {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf"}}},
        {tt + "dejavu/", {"fonts-dejavu-core", "dejavu-serif",
                          {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerifCondensed.ttf"}}},
        {tt + "dejavu/", {"fonts-dejavu-core", "dejavu-mono",
                          {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}}},
        {tt + "liberation2/", {"fonts-liberation2", "liberation-sans",
                               {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}}},
        {tt + "liberation2/", {"fonts-liberation2", "liberation-serif",
                               {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"}}},
        {tt + "liberation2/", {"fonts-liberation2", "liberation-mono",
                               {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}}},
        {tex + "lm/", {"fonts-lmodern", "lm-roman",
                       {"lmroman10-regular.otf", "lmroman10-bold.otf", "lmroman12-regular.otf"}}},
        {tex + "lm/", {"fonts-lmodern", "lm-sans",
                       {"lmsans10-regular.otf", "lmsans10-bold.otf"}}},
        {tex + "lm/", {"fonts-lmodern", "lm-mono",
                       {"lmmono10-regular.otf", "lmmonolt10-bold.otf"}}},
        {tex + "tex-gyre/", {"fonts-texgyre", "texgyre-termes",
                             {"texgyretermes-regular.otf", "texgyretermes-bold.otf"}}},
        {tex + "tex-gyre/", {"fonts-texgyre", "texgyre-heros",
                             {"texgyreheros-regular.otf", "texgyreheros-bold.otf"}}},
        {tex + "tex-gyre/", {"fonts-texgyre", "texgyre-pagella",
                             {"texgyrepagella-regular.otf", "texgyrepagella-bold.otf"}}},
        {tex + "tex-gyre/", {"fonts-texgyre", "texgyre-cursor",
                             {"texgyrecursor-regular.otf", "texgyrecursor-bold.otf"}}},
        {ot + "urw-base35/", {"fonts-urw-base35", "urw-roman",
                              {"NimbusRoman-Regular.otf", "NimbusRoman-Bold.otf", "C059-Roman.otf", "P052-Roman.otf", "URWBookman-Light.otf"}}},
        {ot + "urw-base35/", {"fonts-urw-base35", "urw-sans",
                              {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf", "NimbusSansNarrow-Regular.otf", "URWGothic-Book.otf"}}},
        {ot + "urw-base35/", {"fonts-urw-base35", "urw-mono",
                              {"NimbusMonoPS-Regular.otf", "NimbusMonoPS-Bold.otf"}}},
        {tt + "freefont/", {"fonts-freefont-ttf", "free-serif",
                            {"FreeSerif.ttf", "FreeSerifBold.ttf"}}},
        {tt + "freefont/", {"fonts-freefont-ttf", "free-sans",
                            {"FreeSans.ttf", "FreeSansBold.ttf"}}},
        {tt + "freefont/", {"fonts-freefont-ttf", "free-mono",
                            {"FreeMono.ttf", "FreeMonoBold.ttf"}}},
        {tt + "noto/", {"fonts-noto-core", "noto-latin-sans",
                        {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}}},
        {tt + "noto/", {"fonts-noto-core", "noto-latin-serif",
                        {"NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf"}}},
        {tt + "noto/", {"fonts-noto-mono", "noto-latin-mono",
                        {"NotoSansMono-Regular.ttf", "NotoSansMono-Bold.ttf", "NotoMono-Regular.ttf"}}},
    };
    std::vector<FontFace> present;
    for (const auto& [dir, fam] : families) {
      for (const char* file : fam.files) {
        std::string lower = file;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        FontFace f = Face(dir.c_str(), file, fam.family, fam.family, fam.package,
                          lower.find("bold") != std::string::npos);
        f.latinOnly = true;
        if (FileExists(f.path)) present.push_back(f);
      }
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
