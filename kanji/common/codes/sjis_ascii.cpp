// ASCII <-> full-width Shift-JIS. One 94-entry table maps 0x21-0x7E; the
// reverse reads digits and letters by arithmetic on the code's low byte and
// looks the marks up in the same table. The double and single quote map to
// the closing quotation marks 0x8168 and 0x8166 (not to the IBM extension
// forms that CP932 assigns to U+FF02 and U+FF07).
#include "kanji/common/codes/sjis_ascii.h"

namespace {
constexpr unsigned char kFirstPrintable = 0x21;
constexpr unsigned char kLastPrintable = 0x7E;
constexpr uint16_t kLastLower = 0x829A;   // ｚ
constexpr uint16_t kFirstLower = 0x8281;  // ａ
constexpr uint16_t kFirstDigit = 0x824F;  // ０
constexpr int kLowerOffset = 32;          // low byte of ａ 0x81 - 'a' 0x61
constexpr int kDigitUpperOffset = 31;     // low byte of ０ 0x4F - '0' 0x30
}  // namespace

const uint16_t kAsciiToSjisTable[kAsciiTableSize] = {
    0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169,  // ! " # $ % & ' (
    0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,          // ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0-7
    0x8257, 0x8258,                                                  // 8 9
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,          // : ; < = > ? @
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267,  // A-H
    0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,  // I-P
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277,  // Q-X
    0x8278, 0x8279,                                                  // Y Z
    0x816D, 0x815F, 0x816E, 0x814F, 0x8151, 0x814D,                  // [ \ ] ^ _ `
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,  // a-h
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290,  // i-p
    0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298,  // q-x
    0x8299, 0x829A,                                                  // y z
    0x816F, 0x8162, 0x8170, 0x8160,                                  // { | } ~
};

ZOK_API uint16_t ZOKE_AscToSjis(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < kFirstPrintable || u > kLastPrintable) return 0;
    return kAsciiToSjisTable[u - kFirstPrintable];
}

ZOK_API char ZOKE2SjisToAsc(uint16_t code) {
    if (code > kLastLower) return 0;
    if (code >= kFirstLower) return static_cast<char>((code & 0xFF) - kLowerOffset);
    if (code >= kFirstDigit) return static_cast<char>((code & 0xFF) - kDigitUpperOffset);
    for (int i = 0; i < kAsciiTableSize; ++i)
        if (kAsciiToSjisTable[i] == code) return static_cast<char>(i + kFirstPrintable);
    return 0;
}
