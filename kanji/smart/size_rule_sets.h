// Code sets and codes that the size-revision rules test neighbours with.
#pragma once
#include <cstdint>

namespace sizerule {

// Codes named by the rules.
inline constexpr uint16_t
    kNewline = 10, kSpace = 0x8140, kTouten = 0x8141, kKuten = 0x8142, kComma = 0x8143, kPeriod = 0x8144, kColon = 0x8146,
    kNakaguro = 0x8145, kExclaim = 0x8149, kHandakuten = 0x814B, kAcute = 0x814C, kCircumflex = 0x814F, kOverline = 0x8150, kLowLine = 0x8151, kKuriHira = 0x8152,
    kShime = 0x8159, kZeroKanji = 0x815A, kChoon = 0x815B, kHorizBar = 0x815C, kHyphen = 0x815D,
    kSlash = 0x815E, kParallel = 0x8161, kVertBar = 0x8162, kQuoteOpen = 0x8165, kQuoteClose = 0x8166,
    kParenOpen = 0x8169, kParenClose = 0x816A, kBracketOpen = 0x816D, kBracketClose = 0x816E, kBraceOpen = 0x816F,
    kBraceClose = 0x8170, kAngleOpen = 0x8171, kAngleClose = 0x8172, kDAngleOpen = 0x8173,
    kCornerOpen = 0x8175, kCornerClose = 0x8176, kWCornerOpen = 0x8177, kWCornerClose = 0x8178,
    kLentiClose = 0x817A, kPlus = 0x817B, kMinus = 0x817C, kPlusMinus = 0x817D, kTimes = 0x817E,
    kEquals = 0x8181, kLess = 0x8183, kGreater = 0x8184, kDegree = 0x818B, kPrime = 0x818C, kYen = 0x818F,
    kSharp = 0x8194, kCircle = 0x819B, kBlackCircle = 0x819C, kSquare = 0x81A0, kElement = 0x81B8,
    kCup = 0x81BE, kCap = 0x81BF, kAnd = 0x81C8, kOr = 0x81C9, kNot = 0x81CA, kExists = 0x81CE,
    kAngle = 0x81DA, kPerp = 0x81DB, kMuchLess = 0x81E1, kIntegral = 0x81E7, kAngstrom = 0x81F0,
    kMusicSharp = 0x81F2, kFlat = 0x81F3, kPilcrow = 0x81F7,
    kDigit0 = 0x824F, kDigit1 = 0x8250, kDigit5 = 0x8254, kDigit7 = 0x8256, kDigit8 = 0x8257, kDigit9 = 0x8258,
    kUpperA = 0x8260, kUpperB = 0x8261, kUpperC = 0x8262, kUpperE = 0x8264, kUpperI = 0x8268, kUpperJ = 0x8269,
    kUpperO = 0x826E, kUpperQ = 0x8270, kUpperT = 0x8273, kUpperU = 0x8274, kUpperV = 0x8275, kUpperX = 0x8277,
    kUpperY = 0x8278, kUpperZ = 0x8279,
    kLowerA = 0x8281, kLowerB = 0x8282, kLowerC = 0x8283, kLowerG = 0x8287, kLowerI = 0x8289, kLowerJ = 0x828A,
    kLowerL = 0x828C, kLowerN = 0x828E, kLowerO = 0x828F, kLowerP = 0x8290, kLowerR = 0x8292, kLowerU = 0x8295,
    kLowerV = 0x8296, kLowerX = 0x8298, kLowerZ = 0x829A,
    kHiraSmallI = 0x82A1, kHiraGa = 0x82AA, kHiraKu = 0x82AD, kHiraKo = 0x82B1, kHiraTsu = 0x82C2,
    kHiraTo = 0x82C6, kHiraNi = 0x82C9, kHiraNo = 0x82CC, kHiraHa = 0x82CD, kHiraHe = 0x82D6, kHiraBe = 0x82D7,
    kHiraPe = 0x82D8, kHiraRi = 0x82E8, kHiraU = 0x82A4, kKataRa = 0x8389, kSmallYa = 0x8383, kLargeYa = 0x8384, kSmallYu = 0x8385,
    kLargeYu = 0x8386, kSmallYo = 0x8387, kLargeYo = 0x8388, kHiraWo = 0x82F0,
    kKataSmallE = 0x8346, kKataE = 0x8347, kKataKa = 0x834A, kKataGa = 0x834B, kKataKe = 0x8350,
    kKataSo = 0x835C, kKataTa = 0x835E, kKataSmallTsu = 0x8362, kKataTo = 0x8367, kKataNi = 0x836A,
    kKataNo = 0x836D, kKataHa = 0x836E, kKataBa = 0x836F, kKataPa = 0x8370, kKataFu = 0x8374,
    kKataHe = 0x8377, kKataBe = 0x8378, kKataPe = 0x8379, kKataSmallYa = 0x8383, kKataSmallYu = 0x8385,
    kKataSmallYo = 0x8387, kKataYo = 0x8388, kKataRi = 0x838A, kKataRo = 0x838D, kKataN = 0x8393,
    kKataSmallKa = 0x8395, kKataSmallKe = 0x8396,
    kGreekGamma = 0x83A1, kGreekLambda = 0x83A9, kGreekXi = 0x83AC, kGreekUpsilon = 0x83B2,
    kGreekEpsilon = 0x83C3, kGreekIota = 0x83C7, kGreekRho = 0x83CF, kGreekChi = 0x83D4,
    kGreekTheta = 0x83A6, kGreekOmicron = 0x83AD, kGreekSmallTheta = 0x83C6, kGreekSmallOmicron = 0x83CD,
    kKanjiIchi = 0x88EA, kKanjiOku = 0x89AD, kKanjiOkuMind = 0x89AF, kKanjiHosu = 0x8AB1, kKanjiKuchi = 0x8CFB,
    kKanjiKou = 0x8D48, kKanjiSan = 0x8E4F, kKanjiJuu = 0x8F5C, kKanjiDe = 0x8F6F, kKanjiSho = 0x8F8A,
    kKanjiSen = 0x90E7, kKanjiTei = 0x929A, kKanjiNaga = 0x92B7, kKanjiDo = 0x9379, kKanjiNi = 0x93F1,
    kKanjiIri = 0x93FC, kKanjiNichi = 0x93FA, kKanjiHachi = 0x94AA, kKanjiToshi = 0x944E,
    kKanjiTsuki = 0x8C8E, kKanjiBoku = 0x966D, kKanjiYuu = 0x975B, kKanjiRyou = 0x97B9, kKanjiChikara = 0x97CD,
    kKanjiNo = 0x98A6, kKanjiIwaku = 0x9E48;

// Code 0, which the context holds where no neighbour exists, fails this test and all those below,
// so rules can test a missing neighbour without a separate check. Only double-byte digits pass: an
// ASCII 0x35 does not.
bool IsDigit(uint16_t c);
// Takes 0x8143 and 0x8144 but not the Japanese 、 and 。 (0x8141, 0x8142), so a bracket between a
// digit and 。 is not taken for one between digits.
bool IsDigitOrPoint(uint16_t c);
bool IsUpper(uint16_t c);
bool IsLower(uint16_t c);
// Joins two ranges rather than testing A to z as one, because the codes 0x827A to 0x8280 between
// them are no letters.
bool IsLatin(uint16_t c);
// One range spans capitals and small letters, so the codes between them, 0x83B7 to 0x83BE, pass as
// well.
bool IsGreek(uint16_t c);
// The range ends at 0x8394, so small ヵ and ヶ (0x8395, 0x8396) fail; HaRule therefore names them
// one by one.
bool IsKatakana(uint16_t c);
bool IsKatakanaPlus(uint16_t c);
// ー passes here and in IsKatakanaPlus, so where both are tested the order decides which script it
// counts for.
bool IsHiraganaPlus(uint16_t c);
// Has a lower bound only. 一 (0x88EA) passes here, in IsDash5 and in IsNumeral, while 〇 (0x815A) is
// a numeral but no kanji.
bool IsKanji(uint16_t c);
// KouRule uses this set for the next code in vertical lines, and the one with 一 in horizontal
// lines.
bool IsDash4(uint16_t c);
bool IsDash5(uint16_t c);
// Arabic digits fail, so callers that want both add IsDigit.
bool IsNumeral(uint16_t c);
// 億, 千, 兆 and 万 are numerals too. NineRule relies on this set to read a g before 円 as 9.
bool IsCounter(uint16_t c);
bool IsNumeralCounter(uint16_t c);
// Differs from the set for the next code only by also holding 二.
bool IsSquareLikeBefore(uint16_t c);  // the set for the previous code
bool IsSquareLikeAfter(uint16_t c);   // the set for the next code
bool IsSign(uint16_t c);

}  // namespace sizerule
