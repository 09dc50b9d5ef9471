// Saving and restoring the state of the re-reading passes. The restore
// first applies the class setting of the saved class word (which rebuilds
// what the setting owns) and then copies the saved enable table, group and
// detailed-check list over it: enable bytes that the host set outside the
// class setting (user-defined characters) survive the pass.
#include "kanji/charseg/reread/reread_state.h"

#include <cstring>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"

RereadState::RereadState()
    : charClass_(ZOKCharClass),
      categoryGroup_(ZOKCategoryGroup),
      syosaiCount_(SyosaiCount),
      fontCallback_(suppressFontCallback),
      colourCallback_(suppressColourCallback),
      parameters_(recogParameters) {
    if (CategoryEnable) enable_.assign(CategoryEnable, CategoryEnable + kMaxCategories);
    std::memcpy(syosai_, SyosaiCategories, sizeof syosai_);
}

void RereadState::Narrow(uint32_t classWord, uint16_t group) {
    ZOK2SetCharClass0(classWord);
    ++suppressFontCallback;
    ++suppressColourCallback;
    ZOKCategoryGroup = group;
}

RereadState::~RereadState() {
    ZOK2SetCharClass0(static_cast<uint16_t>(charClass_));
    ZOKCharClass = charClass_;
    ZOKCategoryGroup = categoryGroup_;
    if (CategoryEnable && enable_.size() == static_cast<size_t>(kMaxCategories))
        std::memcpy(CategoryEnable, enable_.data(), enable_.size());
    std::memcpy(SyosaiCategories, syosai_, sizeof syosai_);
    SyosaiCount = syosaiCount_;
    suppressFontCallback = fontCallback_;
    suppressColourCallback = colourCallback_;
    recogParameters = parameters_;
}
