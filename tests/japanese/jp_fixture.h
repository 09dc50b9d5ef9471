// A category set with every category enabled (single codes can be switched
// off), and post-processing switched on, for the life of the object.
#pragma once
#include <cstdint>

#include "tests/kit/category_fixture.h"

namespace jptest {

class RulesFixture {
public:
    RulesFixture();
    ~RulesFixture();
    void Disable(uint16_t code);
    void EnableAll();

private:
    testkit::CategoryFixture categories_{3000};  // every level-1 kanji
    int savedMode_;
    int16_t savedClass_;
};

}  // namespace jptest
