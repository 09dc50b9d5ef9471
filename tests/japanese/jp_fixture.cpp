// Category set and post-processing switch for the Japanese rule tests.
#include "tests/japanese/jp_fixture.h"

#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"

namespace jptest {

RulesFixture::RulesFixture() : savedMode_(g_pConst->postProcMode), savedClass_(ZOKCharClass) {
    g_pConst->postProcMode = 2;
    ZOKCharClass = static_cast<int16_t>(0xFF00);  // every main class: MoveCodeToFirst accepts every code
    EnableAll();
}

RulesFixture::~RulesFixture() {
    g_pConst->postProcMode = savedMode_;
    ZOKCharClass = savedClass_;
}

void RulesFixture::EnableAll() {
    for (int i = 0; i < kMaxCategories; ++i) CategoryEnable[i] = 1;
}

void RulesFixture::Disable(uint16_t code) {
    const int index = categories_.IndexOf(code);
    if (index >= 0) CategoryEnable[index] = 0;
}

}  // namespace jptest
